-- Generator hooks: every wrapped engine call runs inside a try block, so that a C++
-- exception becomes a Lua error of the script that made the call instead of ending the
-- process. The handlers are the macro TOLUA_ENGINE_CATCH of bindings/bindings.h.

function pre_call_hook(f)
	output('  try {')
end

function post_call_hook(f)
	output('  } TOLUA_ENGINE_CATCH')
end
