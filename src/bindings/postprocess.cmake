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

# Assigning an element of an array of objects copies the given object into the element: the
# value must be an object of the element's class (nil would copy from a null pointer, another
# class would be read as this one).
string(REGEX REPLACE
  "\n(  [^\n]*\\[tolua_index\\] = \\*\\(\\(([^*\n]+)\\*\\)  tolua_tousertype\\(tolua_S,3,0\\)\\);\n)"
  "\n {\n  tolua_Error tolua_err;\n  if ((tolua_isvaluenil(tolua_S,3,&tolua_err) || !tolua_isusertype(tolua_S,3,\"\\2\",0,&tolua_err)))\n   tolua_error(tolua_S,\"#vinvalid type in variable assignment.\",&tolua_err);\n }\n\\1"
  code "${code}")
# An element of an array of pointers stores the given object's address: nil stores none, an
# object of another class is refused.
string(REGEX REPLACE
  "\n(  [^\n]*\\[tolua_index\\] = \\(\\(([^*\n]+)\\*\\)  tolua_tousertype\\(tolua_S,3,0\\)\\);\n)"
  "\n {\n  tolua_Error tolua_err;\n  if (!tolua_isusertype(tolua_S,3,\"\\2\",0,&tolua_err))\n   tolua_error(tolua_S,\"#vinvalid type in variable assignment.\",&tolua_err);\n }\n\\1"
  code "${code}")
# A pointer field or variable stores the given object's address: its class test is kept, so
# that an object of another class is never read as this one. Nil stores none.
string(REGEX REPLACE
  "#ifndef TOLUA_RELEASE\n(  tolua_Error tolua_err;\n  if \\(!tolua_isusertype\\(tolua_S,2,[^\n]*\n[^\n]*\n)#endif\n"
  "\\1" code "${code}")

# Pointers that the engine follows without testing them: these setters refuse nil as well.
foreach(setter
    tolua_set_ThisPlayer_ptr
    tolua_set_CUnit_Type_ptr)
  string(REGEX REPLACE
    "(static int ${setter}\\(lua_State\\* tolua_S\\)\n{\n[^}]*)if \\(!tolua_isusertype\\(tolua_S,2,"
    "\\1if (tolua_isvaluenil(tolua_S,2,&tolua_err) || !tolua_isusertype(tolua_S,2,"
    code "${code}")
endforeach()

# The engine's own bookkeeping, which it uses as indexes and counts: a script may write back
# the value the field holds, never another one. Each entry is the setter and the member.
foreach(entry
    "tolua_set_CPlayer_Index;Index"
    "tolua_set_CPlayer_TotalNumUnits;TotalNumUnits"
    "tolua_set_CUnit_Type_ptr;Type")
  list(GET entry 0 setter)
  list(GET entry 1 member)
  string(REGEX REPLACE
    "(static int ${setter}\\(lua_State\\* tolua_S\\)\n{\n[^}]*)\n(  self->${member} = ([^\n]*)\n;)"
    "\\1\n  if (!(self->${member} == \\3))\n   tolua_error(tolua_S,\"value of '${member}' cannot be changed\",NULL);\n\\2"
    code "${code}")
endforeach()
# The same for arrays of such entries.
foreach(entry
    "tolua_set_engine_CPlayer_Units;Units")
  list(GET entry 0 setter)
  list(GET entry 1 member)
  string(REGEX REPLACE
    "(static int ${setter}\\(lua_State\\* tolua_S\\)\n{\n[^}]*}\n[^}]*}\n[^}]*}\n)(  self->${member}\\[tolua_index\\] = ([^;\n]*);)"
    "\\1  if (!(self->${member}[tolua_index] == \\3))\n   tolua_error(tolua_S,\"value of '${member}' cannot be changed\",NULL);\n\\2"
    code "${code}")
endforeach()

# Functions convert their object arguments without a test: an object of another class would be
# used as one of the declared class (CGraphic:Free(Players[0]) deleting a player slot). Each
# object argument, and the object a member function is called on, keeps its class test (a
# const object passes as well, as it always has); an argument taken by value must also be
# given, since it is copied from. Fields are reached only through their own class and keep
# the null-object test alone.
set(class_test "(!tolua_isusertype(tolua_S,\\3,\"\\2\",0,&tolua_arg_err) && !tolua_isusertype(tolua_S,\\3,\"const \\2\",0,&tolua_arg_err))")
string(REGEX REPLACE
  "\n(  [^\n=*]+\\* [A-Za-z_0-9]+ = \\(\\(([^\n=*]+)\\*\\)  tolua_tousertype\\(tolua_S,([0-9]+),0\\)\\);)"
  "\n\\1\n  {\n   tolua_Error tolua_arg_err;\n   if ${class_test}\n    tolua_error(tolua_S,\"#finvalid type of argument.\",&tolua_arg_err);\n  }"
  code "${code}")
string(REGEX REPLACE
  "\n(  [^\n=*]+ [A-Za-z_0-9]+ = \\*\\(\\(([^\n=*]+)\\*\\)  tolua_tousertype\\(tolua_S,([0-9]+),0\\)\\);)"
  "\n  {\n   tolua_Error tolua_arg_err;\n   if (tolua_isvaluenil(tolua_S,\\3,&tolua_arg_err) || ${class_test})\n    tolua_error(tolua_S,\"#finvalid type of argument.\",&tolua_arg_err);\n  }\n\\1"
  code "${code}")
string(REGEX REPLACE
  "\n#endif\n {\n(  [^\n=*]+\\* self = \\(([^\n=*]+)\\*\\)  tolua_tousertype\\(tolua_S,(1),0\\);)"
  "\n#endif\n {\n\\1\n  {\n   tolua_Error tolua_arg_err;\n   if ${class_test}\n    tolua_error(tolua_S,\"#finvalid type of argument.\",&tolua_arg_err);\n  }"
  code "${code}")

# An array is reached through a view that holds its object's address; once the object is
# gone the view holds none, and using it is refused like a use of the object.
string(REGEX REPLACE
  "\n( self = \\([^\n]*\\)  lua_touserdata\\(tolua_S,-1\\);)\n"
  "\n\\1\n if (!self) tolua_error(tolua_S,\"invalid 'self' in accessing array\",NULL);\n"
  code "${code}")

# The generator casts text fields and variables to a C string before pushing them, which does
# not compile for std::string; the push macro takes the string object itself.
string(REPLACE "tolua_pushcppstring(tolua_S,(const char*)" "tolua_pushcppstring(tolua_S," code "${code}")

# With no classes bound yet the type registration would not use its state argument.
string(REPLACE "static void tolua_reg_types (lua_State* tolua_S)\n{\n" "static void tolua_reg_types (lua_State* tolua_S)\n{\n (void)tolua_S;\n" code "${code}")

file(WRITE ${OUTPUT} "${code}")
