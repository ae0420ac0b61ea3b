-- Generator hooks: every wrapped engine call runs inside a try block, so that a C++
-- exception becomes a Lua error of the script that made the call instead of ending the
-- process. The handlers are the macro TOLUA_ENGINE_CATCH of bindings/bindings.h.

-- An object passed by reference must exist: a missing or non-object argument would otherwise
-- reach the engine as a reference to nothing.
function pre_call_hook(f)
	local i = 1
	while f.args and f.args[i] do
		local a = f.args[i]
		if a.ptr == '&' and a.type ~= 'void' and a.dim == '' and not isbasic(a.type) then
			output('  if (!' .. a.name .. ') tolua_error(tolua_S, "invalid \'' .. a.name ..
				'\' in function \'' .. f.name .. '\'", NULL);')
		end
		i = i + 1
	end
	output('  try {')
end

function post_call_hook(f)
	output('  } TOLUA_ENGINE_CATCH')
end
