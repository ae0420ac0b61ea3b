#include "unit/animation.h"

#include <climits>
#include <memory>
#include <utility>

#include "tarvenoth/script.h"

std::map<std::string, CUnitAnimationSet *> UnitAnimationSets;
std::vector<CUnitAnimationOp *> AnimationScripts;

namespace {

// The labels and pending jumps of the script being parsed; labels are local to a script.
std::vector<std::pair<CUnitAnimationOp *, std::string>> AnimationLabels;
std::vector<std::pair<CUnitAnimationOp **, std::string>> AnimationGotoFixups;

void DeferAnimationGoto(const std::string &label, CUnitAnimationOp **field)
{
	AnimationGotoFixups.emplace_back(field, label);
}

// Owns an op array until it is handed over.
struct OpArrayDeleter
{
	void operator()(CUnitAnimationOp *ops) const { delete[] ops; }
};
using OpArray = std::unique_ptr<CUnitAnimationOp, OpArrayDeleter>;

// A leading decimal integer: optional sign, then digits up to the first other character;
// no digits give 0. Values beyond the int range are clamped. pos is left after the digits.
int ReadLeadingInt(const std::string &text, size_t &pos)
{
	bool negative = false;
	if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) {
		negative = text[pos] == '-';
		++pos;
	}
	long long value = 0;
	while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
		if (value <= static_cast<long long>(INT_MAX) + 1) {
			value = value * 10 + (text[pos] - '0');
		}
		++pos;
	}
	if (negative) {
		value = -value;
	}
	if (value > INT_MAX) {
		return INT_MAX;
	}
	if (value < INT_MIN) {
		return INT_MIN;
	}
	return static_cast<int>(value);
}

int ReadInt(const std::string &text)
{
	size_t pos = 0;
	return ReadLeadingInt(text, pos);
}

// Reads "min max": the second number starts after the first space that follows the first
// number and any further spaces. False when there is no second number.
bool ReadIntPair(const std::string &text, int &first, int &second)
{
	size_t pos = 0;
	first = ReadLeadingInt(text, pos);
	pos = text.find(' ', pos);
	if (pos == std::string::npos) {
		return false;
	}
	pos = text.find_first_not_of(' ', pos);
	if (pos == std::string::npos) {
		return false;
	}
	second = ReadLeadingInt(text, pos);
	return true;
}

// Splits at runs of spaces; an empty text gives no names.
std::vector<std::string> SplitNames(const std::string &text)
{
	std::vector<std::string> names;
	size_t pos = 0;
	while ((pos = text.find_first_not_of(' ', pos)) != std::string::npos) {
		const size_t end = text.find(' ', pos);
		names.push_back(text.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
		pos = end;
	}
	return names;
}

// Fills one op from its text. Returns an empty text on success, else the error message.
std::string ParseOp(const std::string &text, CUnitAnimationOp &op)
{
	std::string name = text;
	std::string args;
	const size_t space = text.find(' ');
	if (space != std::string::npos) {
		name = text.substr(0, space);
		const size_t start = text.find_first_not_of(' ', space);
		if (start != std::string::npos) {
			args = text.substr(start);
		}
	}

	// Ops that need an argument report its absence instead of guessing a value.
	static const char *const needArgument[] = {
		"frame", "exact-frame", "random-frame", "wait", "random-wait", "sound",
		"rotate", "random-rotate", "move", "label", "goto",
	};
	for (const char *needs : needArgument) {
		if (name == needs && args.empty()) {
			return "Missing argument for " + name;
		}
	}

	if (name == "frame") {
		op.Kind = AnimationFrame;
		op.Frame = ReadInt(args);
	} else if (name == "exact-frame") {
		op.Kind = AnimationExactFrame;
		op.Frame = ReadInt(args);
	} else if (name == "random-frame") {
		op.Kind = AnimationRandomFrame;
		if (!ReadIntPair(args, op.MinFrame, op.MaxFrame)) {
			return "Missing argument for " + name;
		}
	} else if (name == "wait") {
		op.Kind = AnimationWait;
		op.Wait = ReadInt(args);
	} else if (name == "random-wait") {
		op.Kind = AnimationRandomWait;
		if (!ReadIntPair(args, op.MinWait, op.MaxWait)) {
			return "Missing argument for " + name;
		}
	} else if (name == "sound") {
		op.Kind = AnimationSound;
		op.Name = args;
	} else if (name == "random-sound") {
		op.Kind = AnimationRandomSound;
		op.Names = SplitNames(args);
		op.NumSounds = static_cast<int>(op.Names.size());
		op.Sounds.assign(op.Names.size(), nullptr);
	} else if (name == "attack") {
		op.Kind = AnimationAttack;
	} else if (name == "rotate") {
		op.Kind = AnimationRotate;
		op.Rotate = ReadInt(args);
	} else if (name == "random-rotate") {
		op.Kind = AnimationRandomRotate;
		op.Rotate = ReadInt(args);
	} else if (name == "move") {
		op.Kind = AnimationMove;
		op.Move = ReadInt(args);
	} else if (name == "unbreakable") {
		op.Kind = AnimationUnbreakable;
		if (args == "begin") {
			op.Begin = 1;
		} else if (args == "end") {
			op.Begin = 0;
		} else {
			return "Unbreakable must be 'begin' or 'end'.  Found: " + args;
		}
	} else if (name == "label") {
		op.Kind = AnimationLabel;
		AnimationLabels.emplace_back(&op, args);
	} else if (name == "goto") {
		op.Kind = AnimationGoto;
		DeferAnimationGoto(args, &op.Goto);
	} else if (name == "random-goto") {
		op.Kind = AnimationRandomGoto;
		const size_t gap = args.find(' ');
		if (gap == std::string::npos) {
			return "Missing random-goto label";
		}
		op.Random = ReadInt(args.substr(0, gap));
		const size_t label = args.find_first_not_of(' ', gap);
		DeferAnimationGoto(label == std::string::npos ? std::string() : args.substr(label), &op.Goto);
	} else {
		return "Unknown animation: " + name;
	}
	return std::string();
}

// Parses the list at the stack index into an op array. On failure the array is freed,
// error holds the message and null is returned.
CUnitAnimationOp *ParseAnimationScript(lua_State *l, int index, std::string &error)
{
	if (!lua_istable(l, index)) {
		error = "incorrect argument";
		return nullptr;
	}
	const size_t n = lua_objlen(l, index);
	OpArray ops(new CUnitAnimationOp[n + 1]);
	AnimationLabels.clear();
	AnimationGotoFixups.clear();

	for (size_t i = 0; i < n; ++i) {
		lua_rawgeti(l, index, static_cast<int>(i + 1));
		if (!lua_isstring(l, -1)) {
			lua_pop(l, 1);
			error = "incorrect argument";
			return nullptr;
		}
		const std::string text = lua_tostring(l, -1);
		lua_pop(l, 1);
		error = ParseOp(text, ops.get()[i]);
		if (!error.empty()) {
			return nullptr;
		}
		if (i > 0) {
			ops.get()[i - 1].Next = &ops.get()[i];
		}
	}

	for (const auto &fixup : AnimationGotoFixups) {
		CUnitAnimationOp *target = nullptr;
		for (const auto &label : AnimationLabels) {
			if (label.second == fixup.second) {
				target = label.first;
				break;
			}
		}
		if (!target) {
			error = "Label not found: " + fixup.second;
			return nullptr;
		}
		*fixup.first = target;
	}
	AnimationLabels.clear();
	AnimationGotoFixups.clear();
	return ops.release();
}

// The script slots of a set, by their key names, in slot order.
struct SlotName
{
	const char *Key;
	CUnitAnimationOp *CUnitAnimationSet::*Slot;
};
const SlotName SetSlots[] = {
	{"Start", &CUnitAnimationSet::Start},
	{"Still", &CUnitAnimationSet::Still},
	{"Death", &CUnitAnimationSet::Death},
	{"Attack", &CUnitAnimationSet::Attack},
	{"Move", &CUnitAnimationSet::Move},
	{"Repair", &CUnitAnimationSet::Repair},
	{"Train", &CUnitAnimationSet::Train},
	{"Harvest", &CUnitAnimationSet::Harvest},
};
constexpr int SetSlotCount = sizeof(SetSlots) / sizeof(SetSlots[0]);

} // namespace

int AnimationScriptIndex(const CUnitAnimationOp *script)
{
	for (size_t i = 0; i < AnimationScripts.size(); ++i) {
		if (AnimationScripts[i] == script) {
			return static_cast<int>(i);
		}
	}
	return -1;
}

CUnitAnimationSet *AnimationSetByIdent(const std::string &name)
{
	return UnitAnimationSets[name];
}

CUnitAnimationOp *ReadAnimationScript(lua_State *l)
{
	std::string error;
	CUnitAnimationOp *ops = ParseAnimationScript(l, lua_gettop(l), error);
	if (!ops) {
		LuaError(l, "%s", error.c_str());
	}
	return ops;
}

void CleanAnimations()
{
	for (CUnitAnimationOp *script : AnimationScripts) {
		delete[] script;
	}
	AnimationScripts.clear();
	for (auto &entry : UnitAnimationSets) {
		delete entry.second;
	}
	UnitAnimationSets.clear();
}

// Every script of the call is parsed before anything changes, so a failing definition
// leaves the set and the script list as they were. Only the arrays parsed by this call are
// appended to AnimationScripts: the scripts kept from an earlier definition of the set
// already have their place (and index) there, and a script that this call replaces stays
// listed because units and save games may still refer to it by index.
int CclDefineAnimations(lua_State *l)
{
	if (lua_gettop(l) != 2 || !lua_istable(l, 2)) {
		LuaError(l, "incorrect argument");
	}
	const std::string name = LuaToString(l, 1);

	OpArray parsed[SetSlotCount];
	std::string error;
	lua_pushnil(l);
	while (lua_next(l, 2)) {
		if (lua_type(l, -2) != LUA_TSTRING) {
			error = "incorrect argument";
			break;
		}
		const std::string key = lua_tostring(l, -2);
		int slot = 0;
		while (slot < SetSlotCount && key != SetSlots[slot].Key) {
			++slot;
		}
		if (slot == SetSlotCount) {
			error = "Unsupported animation: " + key;
			break;
		}
		CUnitAnimationOp *ops = ParseAnimationScript(l, lua_gettop(l), error);
		if (!ops) {
			break;
		}
		parsed[slot].reset(ops);
		lua_pop(l, 1);
	}
	if (!error.empty()) {
		for (OpArray &ops : parsed) {
			ops.reset();
		}
		LuaError(l, "%s", error.c_str());
	}

	CUnitAnimationSet *&set = UnitAnimationSets[name];
	if (!set) {
		set = new CUnitAnimationSet;
	}
	for (int slot = 0; slot < SetSlotCount; ++slot) {
		if (parsed[slot]) {
			CUnitAnimationOp *ops = parsed[slot].release();
			set->*SetSlots[slot].Slot = ops;
			AnimationScripts.push_back(ops);
		}
	}
	return 0;
}
