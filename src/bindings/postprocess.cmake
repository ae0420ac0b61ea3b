# Post-processing of the generated binding layer.
#
# The layer is compiled with TOLUA_RELEASE, so that the wrappers convert arguments without
# type tests (a non-numeric string reads as 0, a missing text as the empty text). Two of the
# tests that this also removes guard memory rather than types, and they are switched back on
# here: array indexes out of range, and a call or a field access on a null object.
file(READ ${INPUT} code)

string(REGEX REPLACE
  "#ifndef TOLUA_RELEASE\n( *if \\(tolua_index<0[^\n]*\n *tolua_error\\(tolua_S,\"array indexing out of range.\",NULL\\);\n)#endif\n"
  " {\n\\1 }\n" code "${code}")
# Assigning nil or a non-object to a field, variable or element of a class type would copy
# from a null pointer: those setters keep their type test.
string(REGEX REPLACE
  "#ifndef TOLUA_RELEASE\n(  tolua_Error tolua_err;\n( *if \\(!self\\)[^\n]*\n)? *if \\(\\(tolua_isvaluenil[^\n]*\n[^\n]*\n)#endif\n"
  "\\1" code "${code}")
# Setters test their object before their value; the object test is kept.
string(REGEX REPLACE
  "#ifndef TOLUA_RELEASE\n(  tolua_Error tolua_err;\n)( *if \\(!self\\) tolua_error[^\n]*\n)"
  "\\2#ifndef TOLUA_RELEASE\n\\1" code "${code}")
string(REGEX REPLACE
  "#ifndef TOLUA_RELEASE\n( *if \\(!self\\) tolua_error\\(tolua_S,\"invalid 'self' in [^\n]*\n)#endif\n"
  " {\n\\1 }\n" code "${code}")

# The generator casts text fields and variables to a C string before pushing them, which does
# not compile for std::string; the push macro takes the string object itself.
string(REPLACE "tolua_pushcppstring(tolua_S,(const char*)" "tolua_pushcppstring(tolua_S," code "${code}")

# With no classes bound yet the type registration would not use its state argument.
string(REPLACE "static void tolua_reg_types (lua_State* tolua_S)\n{\n" "static void tolua_reg_types (lua_State* tolua_S)\n{\n (void)tolua_S;\n" code "${code}")

file(WRITE ${OUTPUT} "${code}")
