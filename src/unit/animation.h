#ifndef UNIT_ANIMATION_H
#define UNIT_ANIMATION_H

// Animation scripts: the parsed form of the op texts that the data scripts give with
// DefineAnimations ("frame 5", "wait 3", "goto loop", ...), the named sets of up to eight
// scripts that unit types refer to, and the list of every parsed script in definition
// order (save games name a unit's script by its index there).

#include <map>
#include <string>
#include <vector>

struct lua_State;
class CSound;

// Op kinds; 0 ends an op array.
enum AnimationOpKind {
	AnimationEnd = 0,
	AnimationFrame = 1,
	AnimationExactFrame = 2,
	AnimationRandomFrame = 3,
	AnimationWait = 4,
	AnimationRandomWait = 5,
	AnimationSound = 6,
	AnimationRandomSound = 7,
	AnimationAttack = 8,
	AnimationRotate = 9,
	AnimationRandomRotate = 10,
	AnimationMove = 11,
	AnimationUnbreakable = 12,
	AnimationLabel = 13,
	AnimationGoto = 14,
	AnimationRandomGoto = 15,
};

// One step of a script. Only the data of the op's kind is meaningful.
class CUnitAnimationOp
{
public:
	int Kind = AnimationEnd;

	int Frame = 0;                 // frame, exact-frame
	int MinFrame = 0;              // random-frame
	int MaxFrame = 0;
	int Wait = 0;                  // wait
	int MinWait = 0;               // random-wait
	int MaxWait = 0;
	std::string Name;              // sound: the sound's name
	CSound *Sound = nullptr;       // sound: null until resolved by the sound module
	std::vector<std::string> Names;  // random-sound: the names in order
	std::vector<CSound *> Sounds;    // random-sound: one entry per name, filled when resolved
	int NumSounds = 0;
	int Rotate = 0;                // rotate, random-rotate: heading steps
	int Move = 0;                  // move: pixels
	int Begin = 0;                 // unbreakable: 1 begin, 0 end
	int Random = 0;                // random-goto: percent
	CUnitAnimationOp *Goto = nullptr;  // goto, random-goto: the labelled op

	CUnitAnimationOp *Next = nullptr;  // the following op of the script, null for the last
};

// The scripts of one set. Each is null or an op array owned by AnimationScripts.
class CUnitAnimationSet
{
public:
	CUnitAnimationOp *Start = nullptr;
	CUnitAnimationOp *Still = nullptr;
	CUnitAnimationOp *Death = nullptr;
	CUnitAnimationOp *Attack = nullptr;
	CUnitAnimationOp *Move = nullptr;
	CUnitAnimationOp *Repair = nullptr;
	CUnitAnimationOp *Train = nullptr;
	CUnitAnimationOp *Harvest = nullptr;
};

// The sets by name (owned). An entry may hold null: a lookup of an unknown name enters it.
extern std::map<std::string, CUnitAnimationSet *> UnitAnimationSets;
// Every parsed op array (owned), in definition order. An array appears once; a script
// that a later definition of its set replaced stays here, so indexes never move.
extern std::vector<CUnitAnimationOp *> AnimationScripts;

// Index of an op array in AnimationScripts, -1 when it is not there.
int AnimationScriptIndex(const CUnitAnimationOp *script);

// The set of that name, or null (an unknown name is entered with null).
CUnitAnimationSet *AnimationSetByIdent(const std::string &name);

// Parses the list of op texts on top of the stack into a new op array of n + 1 ops (the
// last of kind AnimationEnd). Raises a Lua error on a malformed script; nothing leaks.
CUnitAnimationOp *ReadAnimationScript(lua_State *l);

// Frees every op array and every set (part of the unit-type clean-up).
void CleanAnimations();

// Lua: DefineAnimations(name, {Still = {...}, Move = {...}, ...}).
int CclDefineAnimations(lua_State *l);

#endif
