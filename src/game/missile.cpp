/*
 * Moves missiles across the map, turns their arrival into damage and further effects, and picks
 * and draws those in view. InitMissileTypes must first link the types to each other by name; after
 * that missiles are made into one of two lists, the global one of the synchronised game or the
 * local one for mere effects. MissileActions passes over both lists and lets the missiles that are
 * due act. An action never frees its own missile: it sets TTL to 0 and the pass deletes it.
 * Missiles hold counted references to their source and target units, which the destructor gives
 * back.
 */
#include "game/missile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "game/game.h"
#include "game/player.h"
#include "map/fog.h"
#include "map/map.h"
#include "map/viewport.h"
#include "sound/sound.h"
#include "tarvenoth/luacallback.h"
#include "tarvenoth/util.h"
#include "ui/interface.h"
#include "unit/unit.h"
#include "unit/unit_cache.h"
#include "unit/unit_damage.h"
#include "unit/unit_find.h"
#include "unit/unit_place.h"
#include "unit/variables.h"
#include "video/font.h"
#include "video/graphic.h"
#include "video/video.h"

const char *const MissileClassNames[MissileClassCount] = {
	"missile-class-none",
	"missile-class-point-to-point",
	"missile-class-point-to-point-with-hit",
	"missile-class-point-to-point-cycle-once",
	"missile-class-point-to-point-bounce",
	"missile-class-stay",
	"missile-class-cycle-once",
	"missile-class-fire",
	"missile-class-hit",
	"missile-class-parabolic",
};

// Owns the types; MissileTypeMap only points to them.
std::vector<MissileType *> MissileTypes;
std::map<std::string, MissileType *> MissileTypeMap;
std::vector<Missile *> GlobalMissiles;
std::vector<Missile *> LocalMissiles;
std::vector<BurningBuildingFrame> BurningBuildingFrames;
// Numbers the missiles in the order they are made, which settles the drawing order within one draw
// level.
int MissileSlotCounter = 0;

namespace {

constexpr int TileW = PixelTileSize.x;
constexpr int TileH = PixelTileSize.y;
// Units a splash reaches at most.
constexpr int MaxSplashUnits = 2048;

// Heading columns per animation step of a sheet.
int HeadingColumns(const MissileType &type)
{
	// Headings beyond the half circle are mirrored ones: 8 directions need 5 columns, and the
	// other 3 headings reuse columns 1 to 3.
	return type.NumDirections / 2 + 1;
}

// A mirrored frame f is kept as ~f rather than -f, so that frame 0 can be mirrored too (as -1).
// Frame 3 mirrored is -4.
int Unmirrored(int frame)
{
	return frame < 0 ? ~frame : frame;
}

// The pixel at the middle of a missile's sprite.
int CentreX(const Missile &m)
{
	return m.X + m.Type->Width / 2;
}

int CentreY(const Missile &m)
{
	return m.Y + m.Type->Height / 2;
}

// A missile that the missile m makes (impact, smoke) belongs to m's list: a local effect
// must never put anything into the synchronised game.
Missile *MakeFollowUp(const Missile &m, MissileType *type, int sx, int sy, int dx, int dy)
{
	return m.Local ? MakeLocalMissile(type, sx, sy, dx, dy) : MakeMissile(type, sx, sy, dx, dy);
}

// Frame by flight progress (classes point-to-point-cycle-once and parabolic): the steps go
// up and down once over the flight, measured along x.
void FrameByProgress(Missile &m)
{
	const int c = HeadingColumns(*m.Type);
	// Three animation steps give 5 phases over the flight, shown as steps 0, 1, 2, 1, 0.
	const int d = (m.Type->SpriteFrames / c) * 2 - 1;
	const int k = d * std::abs(m.X - m.SourceX);
	const int f = std::abs(m.DX - m.SourceX);
	int step = 0;
	if (k >= f) {
		for (int g = 2; g <= d; ++g) {
			// Finds the phase without dividing by f, which is 0 in a vertical flight; the step
			// then stays 0. Example with 5 phases, 60 of 100 pixels flown: k is 300, and g = 4 is
			// the first with 300 / g below 100, so h is 3 and the step is 5 - 4 = 1.
			if (k / g < f) {
				const int h = g - 1;
				step = 2 * h <= d ? h : d - g;
				break;
			}
		}
	}
	const bool mirrored = m.SpriteFrame < 0;
	const int frame = step * c + Unmirrored(m.SpriteFrame) % c;
	m.SpriteFrame = mirrored ? ~frame : frame;
}

// One cycle of a list. Missiles made during the pass are appended and act in the same
// pass; freed ones leave a hole that is closed once at the end, so the order stays.
void MissileActionsOn(std::vector<Missile *> &list)
{
	bool holes = false;
	// An index and not an iterator, because an action may append to this very list and move its
	// storage.
	for (size_t i = 0; i < list.size(); ++i) {
		Missile *m = list[i];
		// While the start delay runs, neither the lifetime nor the sleep time counts down.
		if (m->Delay) {
			--m->Delay;
			continue;
		}
		// A negative TTL is not counted down, so such a missile lives until its action ends it.
		if (m->TTL > 0) {
			--m->TTL;
		}
		if (m->TTL == 0) {
			delete m;
			list[i] = nullptr;
			holes = true;
			continue;
		}
		// Wait reaches 0 only from 1: a type with Sleep 0 never acts.
		if (m->Wait > 0 && --m->Wait == 0) {
			m->Action();
			if (m->TTL == 0) {
				delete list[i];
				list[i] = nullptr;
				holes = true;
			}
		}
	}
	if (holes) {
		list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
	}
}

// Whether a missile of the type, made by an impact (at rest on its goal), can itself impact
// at its first action in the same pass: no start delay, one cycle of sleep and a class that
// impacts on arrival or after a one-step animation.
bool ImpactsAtOnce(const MissileType &type)
{
	if (type.StartDelay != 0 || type.Sleep != 1) {
		return false;
	}
	// A missile made by an impact starts on its goal, so MissileStepToGoal reports arrival at the
	// first call. The two classes that wait for their animation are just as quick when it has a
	// single step, since NextMissileFrame then wraps at once.
	switch (type.Class) {
		case MissileClassPointToPoint:
		case MissileClassPointToPointCycleOnce:
		case MissileClassPointToPointBounce:
		case MissileClassHit:
		case MissileClassParabolic:
			return true;
		case MissileClassPointToPointWithHit:
		case MissileClassStay:
			return type.SpriteFrames <= HeadingColumns(type);
		default:
			return false;
	}
}

// A chain of impact missiles that leads back to a type it passed, through types that all
// impact at once, would make and act missiles without end inside one cycle. Such a chain is
// cut where it returns to the type defined first on it.
void RefuseImpactCycles()
{
	for (MissileType *start : MissileTypes) {
		if (!ImpactsAtOnce(*start)) {
			continue;
		}
		MissileType *cur = start;
		// The walk is bounded because a chain may run into a loop that does not contain its start:
		// from A in A, B, C, B it would never come back to A. That loop is cut when B is the
		// start.
		for (size_t steps = 0; steps <= MissileTypes.size(); ++steps) {
			MissileType *next = cur->ImpactMissile.Missile;
			if (!next || !ImpactsAtOnce(*next)) {
				break;
			}
			if (next == start) {
				fprintf(stderr, "Missile type \"%s\": its impact missile \"%s\" leads back to it within one "
				                "cycle; the impact missile is dropped\n",
				        cur->Ident.c_str(), next->Ident.c_str());
				cur->ImpactMissile.Missile = nullptr;
				break;
			}
			cur = next;
		}
	}
}

} // namespace

/*----------------------------------------------------------------------------
--  Missile types
----------------------------------------------------------------------------*/

MissileType::MissileType(const std::string &ident) : Ident(ident)
{
}

MissileType::~MissileType()
{
	delete ImpactParticle;
	if (G) {
		CGraphic::Free(G);
	}
}

// Turns the names from the definition into pointers. A name that is not defined gives null, which
// the users of these pointers take as no missile.
void MissileType::Init()
{
	FiredSound.Sound = FiredSound.Name.empty() ? nullptr : SoundIdForName(FiredSound.Name);
	ImpactSound.Sound = ImpactSound.Name.empty() ? nullptr : SoundIdForName(ImpactSound.Name);
	ImpactMissile.Missile = MissileTypeByIdent(ImpactMissile.Name);
	SmokeMissile.Missile = MissileTypeByIdent(SmokeMissile.Name);
}

void MissileType::LoadMissileSprite()
{
	if (!G) {
		return;
	}
	G->Load();
	if (Flip && !UseOpenGL) {
		G->Flip();
	}
	// DrawMissileType draws no frame at or past this count.
	G->NumFrames = SpriteFrames;
}

void MissileType::DrawMissileType(int frame, int x, int y) const
{
	// A frame size of 0 would divide by zero in the sheet calculation below.
	if (!G || G->Width <= 0 || G->Height <= 0) {
		return;
	}
	bool mirrored = false;
	int f;
	if (Flip) {
		mirrored = frame < 0;
		f = Unmirrored(frame);
	} else {
		const int c = HeadingColumns(*this);
		const int n = NumDirections;
		// Without mirroring, the sheet holds all n headings of a step side by side. With 8
		// directions and 5 columns, frame 7 is step 1, heading 2, so sheet frame 10.
		if (frame >= 0) {
			f = frame % c + n * (frame / c);
		} else {
			const int g = ~frame;
			// A mirrored heading counts back from the end of its step: with 8 directions, ~8 is
			// step 1, column 3, so sheet frame 16 - 3 = 13, which is heading 5 of that step.
			f = n * (g / c + 1) - g % c;
		}
	}
	// Frames past the definition's count or the sheet are not drawn.
	const int sheet = (G->GraphicWidth / G->Width) * (G->GraphicHeight / G->Height);
	if (f < 0 || f >= G->NumFrames || f >= sheet) {
		return;
	}
	const unsigned uf = static_cast<unsigned>(f);
	if (Transparency == 50) {
		if (mirrored) {
			G->DrawFrameClipTransFlipped(uf, x, y, 128);
		} else {
			G->DrawFrameClipTrans(uf, x, y, 128);
		}
	} else if (mirrored) {
		G->DrawFrameClipFlipped(uf, x, y);
	} else {
		G->DrawFrameClip(uf, x, y);
	}
}

MissileType *MissileTypeByIdent(const std::string &ident)
{
	auto it = MissileTypeMap.find(ident);
	return it == MissileTypeMap.end() ? nullptr : it->second;
}

MissileType *NewMissileTypeSlot(const std::string &ident)
{
	MissileType *type = new MissileType(ident);
	MissileTypes.push_back(type);
	// If the identifier is already taken, the name now leads to the new type, while the older one
	// stays in the list and is freed with it.
	MissileTypeMap[ident] = type;
	return type;
}

void InitMissileTypes()
{
	for (MissileType *type : MissileTypes) {
		type->Init();
	}
	// Needs the impact pointers of all types, hence after the loop.
	RefuseImpactCycles();
}

void LoadMissileSprites()
{
	for (MissileType *type : MissileTypes) {
		type->LoadMissileSprite();
	}
}

// Missiles keep plain pointers to their types, so none may act or be drawn after this.
void CleanMissileTypes()
{
	for (MissileType *type : MissileTypes) {
		delete type;
	}
	MissileTypes.clear();
	MissileTypeMap.clear();
	// The list names types that are gone now.
	BurningBuildingFrames.clear();
}

// The first entry below the percentage wins, so the list has to run from high to low. With entries
// for 50 and 0, a building at 60 percent gets the first and one at 40 percent the second; in the
// reverse order the entry for 0 would serve both.
MissileType *MissileBurningBuilding(int percent)
{
	for (const BurningBuildingFrame &frame : BurningBuildingFrames) {
		if (frame.Percent < percent) {
			return frame.Missile;
		}
	}
	return nullptr;
}

/*----------------------------------------------------------------------------
--  Missiles
----------------------------------------------------------------------------*/

Missile::~Missile()
{
	if (SourceUnit) {
		DropUnitReference(*SourceUnit);
	}
	if (TargetUnit) {
		DropUnitReference(*TargetUnit);
	}
}

// Makes the object of the class that fits the type, but puts it into no list; MakeMissile and
// MakeLocalMissile do that and thereby hand over ownership.
Missile *Missile::Init(MissileType &type, int sx, int sy, int dx, int dy)
{
	Missile *m;
	switch (type.Class) {
		case MissileClassPointToPoint: m = new MissilePointToPoint; break;
		case MissileClassPointToPointWithHit: m = new MissilePointToPointWithHit; break;
		case MissileClassPointToPointCycleOnce: m = new MissilePointToPointCycleOnce; break;
		case MissileClassPointToPointBounce: m = new MissilePointToPointBounce; break;
		case MissileClassStay: m = new MissileStay; break;
		case MissileClassCycleOnce: m = new MissileCycleOnce; break;
		case MissileClassFire: m = new MissileFire; break;
		case MissileClassHit: m = new MissileHit; break;
		case MissileClassParabolic: m = new MissileParabolic; break;
		default: m = new MissileNone; break;
	}
	m->Type = &type;
	// Positions are the top left corner of the sprite, while callers pass its middle. A sprite 32
	// wide made at 48 gets X = 32, and CentreX returns 48 again. Start and goal shift alike, so
	// the flight line keeps its direction.
	m->X = m->SourceX = sx - type.Width / 2;
	m->Y = m->SourceY = sy - type.Height / 2;
	m->DX = dx - type.Width / 2;
	m->DY = dy - type.Height / 2;
	m->Wait = type.Sleep;
	m->Delay = type.StartDelay;
	m->Slot = MissileSlotCounter++;
	return m;
}

// A null type makes nothing and returns null, so a caller that uses the result must have checked
// the type.
Missile *MakeMissile(MissileType *type, int sx, int sy, int dx, int dy)
{
	if (!type) {
		return nullptr;
	}
	Missile *m = Missile::Init(*type, sx, sy, dx, dy);
	GlobalMissiles.push_back(m);
	return m;
}

Missile *MakeLocalMissile(MissileType *type, int sx, int sy, int dx, int dy)
{
	if (!type) {
		return nullptr;
	}
	Missile *m = Missile::Init(*type, sx, sy, dx, dy);
	m->Local = 1;
	LocalMissiles.push_back(m);
	return m;
}

void MissileActions()
{
	MissileActionsOn(GlobalMissiles);
	MissileActionsOn(LocalMissiles);
}

void InitMissiles()
{
}

void FreeMissiles()
{
	// At the end of a game the units may have been freed before the missiles: a reference
	// is given back only to a unit that is still on record.
	std::unordered_set<const CUnit *> live(Units, Units + NumUnits);
	for (std::vector<Missile *> *list : {&GlobalMissiles, &LocalMissiles}) {
		for (Missile *m : *list) {
			// The destructor skips null fields, so it does not touch a unit that is gone.
			if (m->SourceUnit && !live.count(m->SourceUnit)) {
				m->SourceUnit = nullptr;
			}
			if (m->TargetUnit && !live.count(m->TargetUnit)) {
				m->TargetUnit = nullptr;
			}
			delete m;
		}
		list->clear();
	}
}

/*----------------------------------------------------------------------------
--  Flight
----------------------------------------------------------------------------*/

void MissileNewHeadingFromXY(Missile &m, int dx, int dy)
{
	const int n = m.Type->NumDirections;
	// More than 256 directions would make the sector 0 and divide by it; without movement there is
	// no heading, and the old one stays.
	if (n <= 1 || n > 256 || (dx == 0 && dy == 0)) {
		return;
	}
	const int c = HeadingColumns(*m.Type);
	// Keeps the animation step and drops the old heading column.
	const int f = (Unmirrored(m.SpriteFrame) / c) * c;
	const int d = DirectionFromDelta(dx * 10, dy * 10);
	const int sector = 256 / n;
	// Half a sector is added so that a heading covers the directions on both sides of it. With 8
	// directions a sector is 32: direction 192 gives (192 + 16) / 32 = 6, which is past 4 and so
	// becomes column 8 - 6 = 2, mirrored.
	const int s = ((d + 128 / n) % 256) / sector;
	if (s > 128 / sector) {
		m.SpriteFrame = ~(f + (n - s));
	} else {
		m.SpriteFrame = f + s;
	}
}

// Moves one animation step on or back, keeping heading and mirroring, and returns true when the
// animation wraps. With 15 frames in 5 columns, frame 12 goes on to 17, which wraps to 2.
bool NextMissileFrame(Missile &m, int sign)
{
	const int frames = m.Type->SpriteFrames;
	// With a count of 0 the loops below would never end; such a type counts as wrapped at once.
	if (frames <= 0) {
		return true;
	}
	const bool mirrored = m.SpriteFrame < 0;
	int f = Unmirrored(m.SpriteFrame) + sign * HeadingColumns(*m.Type);
	bool wrapped = false;
	while (f > frames - 1) {
		f -= frames;
		wrapped = true;
	}
	while (f < 0) {
		f += frames;
		wrapped = true;
	}
	m.SpriteFrame = mirrored ? ~f : f;
	return wrapped;
}

// Returns 1 once the missile is on its goal. The lowest bit of State tells whether the flight line
// has been measured: the call that measures it does not move the missile. With a line of 100 and a
// speed of 30, the following calls reach 30, 60 and 90, and the fourth arrives.
int MissileStepToGoal(Missile &m)
{
	MissileNewHeadingFromXY(m, m.DX - m.X, m.DY - m.Y);
	if (!(m.State & 1)) {
		m.CurrentStep = 0;
		m.TotalStep = 0;
		if (m.X == m.DX && m.Y == m.DY) {
			return 1;
		}
		m.TotalStep = MapDistance(m.SourceX, m.SourceY, m.DX, m.DY);
		++m.State;
		return 0;
	}
	m.CurrentStep += m.Type->Speed;
	if (m.CurrentStep >= m.TotalStep) {
		// The goal is set exactly, since the scaled positions below are rounded.
		m.X = m.DX;
		m.Y = m.DY;
		return 1;
	}
	// Reckoned from the start of the line each time, so rounding errors do not add up. For 96
	// pixels over a line of 120, step 30 gives 819 * 30 / 1024 = 23. TotalStep is not 0 here, as
	// the arrival test above would have returned.
	m.X = m.SourceX + ((((m.DX - m.SourceX) * 1024) / m.TotalStep) * m.CurrentStep) / 1024;
	m.Y = m.SourceY + ((((m.DY - m.SourceY) * 1024) / m.TotalStep) * m.CurrentStep) / 1024;
	if (m.Type->SmokeMissile.Missile && m.CurrentStep) {
		const int x = CentreX(m);
		const int y = CentreY(m);
		MakeFollowUp(m, m.Type->SmokeMissile.Missile, x, y, x, y);
	}
	return 0;
}

void MissileNone::Action()
{
	// The list pass acts only when Wait falls from 1 to 0, so every action has to set it again;
	// left at 0, the missile would never act again.
	Wait = Type->Sleep;
}

void MissilePointToPoint::Action()
{
	Wait = Type->Sleep;
	if (MissileStepToGoal(*this)) {
		MissileImpact(*this);
		TTL = 0;
	} else {
		NextMissileFrame(*this, 1);
	}
}

void MissilePointToPointWithHit::Action()
{
	Wait = Type->Sleep;
	// The animation starts only on arrival, because the second call is skipped during the flight.
	// MissileStepToGoal keeps returning 1 on the goal, so the impact comes when the animation
	// wraps.
	if (MissileStepToGoal(*this) && NextMissileFrame(*this, 1)) {
		MissileImpact(*this);
		TTL = 0;
	}
}

void MissilePointToPointCycleOnce::Action()
{
	Wait = Type->Sleep;
	if (MissileStepToGoal(*this)) {
		MissileImpact(*this);
		TTL = 0;
	} else {
		FrameByProgress(*this);
	}
}

void MissilePointToPointBounce::Action()
{
	Wait = Type->Sleep;
	if (!MissileStepToGoal(*this)) {
		NextMissileFrame(*this, 1);
		return;
	}
	// Each leg raises State by 2. With 2 bounces the limit is 3: the first arrival has State 1 and
	// flies on, the second has 3 and ends, so there are two impacts. A TotalStep of 0 has no
	// direction to go on in and would divide by zero.
	if (State < 2 * Type->NumBounces - 1 && TotalStep != 0) {
		// On by 48 pixels along the line, from where the missile stands.
		DX += ((DX - SourceX) * 1024 / TotalStep) * 192 / 4096;
		DY += ((DY - SourceY) * 1024 / TotalStep) * 192 / 4096;
		++State;
		// The next leg is measured from the landing point.
		SourceX = X;
		SourceY = Y;
		// State is even now, so this call measures the new leg without moving the missile; the
		// impact still happens at the landing point.
		MissileStepToGoal(*this);
		MissileImpact(*this);
	} else {
		MissileImpact(*this);
		TTL = 0;
	}
}

void MissileStay::Action()
{
	Wait = Type->Sleep;
	if (NextMissileFrame(*this, 1)) {
		MissileImpact(*this);
		TTL = 0;
	}
}

void MissileCycleOnce::Action()
{
	Wait = Type->Sleep;
	// States 0 and 2 last one action each; 1 and 3 last until NextMissileFrame reports a wrap.
	switch (State) {
		case 0:
		case 2:
			++State;
			break;
		case 1:
			if (NextMissileFrame(*this, 1)) {
				++State;
			}
			break;
		case 3:
			if (NextMissileFrame(*this, -1)) {
				MissileImpact(*this);
				TTL = 0;
			}
			break;
		default:
			break;
	}
}

void MissileFire::Action()
{
	Wait = Type->Sleep;
	CUnit *building = SourceUnit;
	if (!building || building->Destroyed || building->CurrentAction() == UnitActionDie) {
		TTL = 0;
		return;
	}
	// The building's health is looked at only when the animation has run through, so a fire
	// changes or goes out at the end of a round.
	if (!NextMissileFrame(*this, 1)) {
		return;
	}
	SpriteFrame = 0;
	const CUnitVariable &hp = building->Variable[VarHitPoints];
	MissileType *fire = nullptr;
	// A building without hit points has no percentage: its fire goes out.
	if (hp.Max > 0) {
		// Computed in 64 bits, because hit points above about 21 million times 100 would overflow
		// an int.
		fire = MissileBurningBuilding(static_cast<int>(int64_t(hp.Value) * 100 / hp.Max));
	}
	if (!fire) {
		TTL = 0;
		building->Burning = 0;
		return;
	}
	if (fire != Type) {
		// The middle must be read before Type changes, as it depends on the size of the old
		// sprite. Going from 32 to 64 pixels wide moves X 16 to the left and leaves the middle in
		// place.
		const int cx = CentreX(*this);
		const int cy = CentreY(*this);
		Type = fire;
		X = cx - fire->Width / 2;
		Y = cy - fire->Height / 2;
	}
}

void MissileHit::Action()
{
	Wait = Type->Sleep;
	if (MissileStepToGoal(*this)) {
		MissileImpact(*this);
		TTL = 0;
	}
}

void MissileParabolic::Action()
{
	Wait = Type->Sleep;
	// Kept for the heading, which follows the real movement of this action, arc included, and not
	// the straight line to the goal.
	const int oldX = X;
	const int oldY = Y;
	// The flight line is set up and counted as by MissileStepToGoal.
	if (!(State & 1)) {
		CurrentStep = 0;
		TotalStep = 0;
		if (X == DX && Y == DY) {
			MissileImpact(*this);
			TTL = 0;
			return;
		}
		TotalStep = MapDistance(SourceX, SourceY, DX, DY);
		++State;
	} else {
		CurrentStep += Type->Speed;
		if (CurrentStep >= TotalStep) {
			X = DX;
			Y = DY;
			MissileImpact(*this);
			TTL = 0;
			return;
		}
	}
	X = SourceX + ((DX - SourceX) * 1000 / TotalStep * CurrentStep) / 1000;
	Y = SourceY + ((DY - SourceY) * 1000 / TotalStep * CurrentStep) / 1000;
	// Height of the arc: 0 at both ends and highest halfway. On a line of 256 at step 128, h is
	// 128 * 128 / 2048 = 8, which lifts the sprite by 8 * 1024 / 64 = 128 pixels and shifts it
	// sideways by 8 * 4 / 64 = 0.
	const int h = CurrentStep * (TotalStep - CurrentStep) / 2048;
	X -= h * 4 / 64;
	Y -= h * 1024 / 64;
	MissileNewHeadingFromXY(*this, X - oldX, Y - oldY);
	if (Type->SmokeMissile.Missile && CurrentStep) {
		const int x = CentreX(*this);
		const int y = CentreY(*this);
		MakeFollowUp(*this, Type->SmokeMissile.Missile, x, y, x, y);
	}
	// Comes after the new heading, because it keeps the heading column and replaces only the
	// animation step.
	FrameByProgress(*this);
}

/*----------------------------------------------------------------------------
--  Firing and damage
----------------------------------------------------------------------------*/

int CalculateDamage(const CUnit &attacker, const CUnit &goal)
{
	const std::vector<CUnitVariable> &a = attacker.Stats->Variables;
	const std::vector<CUnitVariable> &g = goal.Stats->Variables;
	// Armour takes from the basic damage alone, which keeps at least 1; piercing damage is added
	// in full. Piercing 3, basic 6 and armour 2 make d = 7, the spread is 9 / 2 = 4, and the
	// result lies between 4 and 7.
	const int d = a[VarPiercingDamage].Value + std::max(a[VarBasicDamage].Value - g[VarArmor].Value, 1);
	// Scripts may make the sum small or negative; the modulus stays at least 1.
	const int spread = std::max(1, (d + 2) / 2);
	return d - SyncRand() % spread;
}

// Carries out one shot for the unit's first order, at its goal unit or else at its field. Nothing
// is fired if the goal is already gone, off the map or dying.
void FireMissile(CUnit &unit)
{
	if (unit.Orders.empty()) {
		return;
	}
	const COrder &order = *unit.Orders[0];
	CUnit *goal = order.Goal;
	if (goal && (goal->Destroyed || goal->Removed || goal->CurrentAction() == UnitActionDie)) {
		return;
	}
	MissileType *type = unit.Type->Missile.Missile;
	// A type that names no missile (or an unknown one) has no weapon to fire.
	if (!type) {
		return;
	}
	// This class has no flight: the goal is hit at once and no missile is made. An order on a
	// field has no effect then.
	if (type->Class == MissileClassNone) {
		if (goal) {
			HitUnit(&unit, *goal, CalculateDamage(unit, *goal));
		}
		return;
	}

	// A unit inside another one shoots from the place of its container.
	const CUnit &from = unit.Container ? *unit.Container : unit;
	const int sx = from.X * TileW + TileW / 2;
	const int sy = from.Y * TileH + TileH / 2;
	Missile *m;
	if (goal) {
		if (MapDistanceBetweenUnits(unit, *goal) < unit.Type->MinAttackRange) {
			return;
		}
		int tx, ty;
		// For a goal larger than one field the shot aims at the field nearest to the shooter, not
		// at its corner.
		NearestTileOfUnit(*goal, from.X, from.Y, &tx, &ty);
		m = MakeMissile(type, sx, sy, tx * TileW + TileW / 2, ty * TileH + TileH / 2);
		m->TargetUnit = AddUnitReference(*goal);
	} else {
		// An order without a field (a still order that lost its goal) has nothing to aim at.
		if (order.X < 0 || order.Y < 0) {
			return;
		}
		// No target unit is set here, so on impact a type with range 0 hits nothing; damage to a
		// field needs a splash range.
		m = MakeMissile(type, sx, sy, order.X * TileW + TileW / 2, order.Y * TileH + TileH / 2);
	}
	m->SourceUnit = AddUnitReference(unit);
}

// The missile must have a source unit, since the damage is computed from it; MissileImpact checks
// that beforehand. The divisor must not be 0.
void MissileHitsGoal(Missile &m, CUnit &goal, int divisor)
{
	if (&goal == m.SourceUnit && !m.Type->CanHitOwner) {
		return;
	}
	if (goal.CurrentAction() == UnitActionDie) {
		return;
	}
	// A damage of 0 means not fixed, so it is worked out anew for each goal and a splash can hit
	// its goals with different strength.
	const int damage = m.Damage ? m.Damage : CalculateDamage(*m.SourceUnit, goal);
	// Integer division, so a weak hit far from the middle can come down to 0: 3 / 4.
	HitUnit(m.SourceUnit, goal, damage / divisor);
}

// Sound, follow-up missile and particle come first and happen for local effects too; only the
// damage further down needs a source unit and a field on the map.
void MissileImpact(Missile &m)
{
	const MissileType &type = *m.Type;
	if (type.ImpactSound.Sound) {
		PlayMissileSound(m, type.ImpactSound.Sound);
	}
	const int x = CentreX(m);
	const int y = CentreY(m);
	if (type.ImpactMissile.Missile) {
		MakeFollowUp(m, type.ImpactMissile.Missile, x, y, x, y);
	}
	if (type.ImpactParticle) {
		type.ImpactParticle->pushPreamble();
		type.ImpactParticle->pushInteger(x);
		type.ImpactParticle->pushInteger(y);
		type.ImpactParticle->run();
	}

	// A local effect never damages anything.
	if (!m.SourceUnit || m.Local) {
		return;
	}
	// Tested before the division, which rounds towards zero and would place pixel -1 on field 0.
	if (x < 0 || y < 0) {
		return;
	}
	const int fx = x / TileW;
	const int fy = y / TileH;
	if (!Map.IsOnMap(fx, fy)) {
		return;
	}

	if (type.Range == 0) {
		CUnit *target = m.TargetUnit;
		if (!target) {
			return;
		}
		if (target->Destroyed) {
			// Cleared so that the destructor does not give the same reference back a second time.
			m.TargetUnit = nullptr;
			DropUnitReference(*target);
			return;
		}
		MissileHitsGoal(m, *target, 1);
		return;
	}

	// The square reaches Range - 1 fields west and north and Range fields east and south;
	// a range of 1 names the impact field alone.
	const int r = type.Range;
	CUnit *table[MaxSplashUnits];
	const int n = UnitCache.Select(fx - r + 1, fy - r + 1, fx + r, fy + r, table, MaxSplashUnits);
	// Keeps the divisor at least 1 when the type has a factor of 0 or less.
	const int factor = std::max(1, type.SplashFactor);
	for (int i = 0; i < n; ++i) {
		CUnit &goal = *table[i];
		// An earlier hit of this splash may have killed and released the unit.
		if (goal.Destroyed || !goal.Type || !m.SourceUnit->Type) {
			continue;
		}
		if (!CanTarget(*m.SourceUnit->Type, *goal.Type)) {
			continue;
		}
		// The damage falls with distance. With a factor of 2, a damage of 12 is 12 on the impact
		// field, 6 one field away and 3 two fields away.
		const int d = MapDistanceToUnit(fx, fy, goal);
		MissileHitsGoal(m, goal, d ? d * factor : 1);
	}
}

/*----------------------------------------------------------------------------
--  Drawing
----------------------------------------------------------------------------*/

int FindAndSortMissiles(const CViewport &vp, Missile **table, int max)
{
	int n = 0;
	const int w = Map.Info.MapWidth;
	const int h = Map.Info.MapHeight;
	for (Missile *m : GlobalMissiles) {
		// The limit applies before sorting, and global missiles are taken first: when the table is
		// full, local effects are the first to be missing, whatever their draw level.
		if (n >= max) {
			break;
		}
		// An empty map would give std::clamp an upper bound below the lower one, which is
		// undefined.
		if (m->Delay || m->Hidden || w <= 0 || h <= 0) {
			continue;
		}
		const int x1 = std::clamp(m->X / TileW, 0, w - 1);
		const int y1 = std::clamp(m->Y / TileH, 0, h - 1);
		const int x2 = std::clamp((m->X + m->Type->Width + TileW - 1) / TileW, 0, w - 1);
		const int y2 = std::clamp((m->Y + m->Type->Height + TileH - 1) / TileH, 0, h - 1);
		if (!vp.AnyMapAreaVisible(x1, y1, x2, y2)) {
			continue;
		}
		if (!ReplayRevealMap) {
			bool seen = false;
			// One visible field under the sprite is enough. Without a local player nothing counts
			// as seen.
			for (int y = y1; ThisPlayer && !seen && y <= y2; ++y) {
				for (int x = x1; !seen && x <= x2; ++x) {
					seen = IsFieldVisible(*ThisPlayer, x, y) >= 2;
				}
			}
			if (!seen) {
				continue;
			}
		}
		table[n++] = m;
	}
	for (Missile *m : LocalMissiles) {
		if (n >= max) {
			break;
		}
		// Local effects are taken without a test of the view or the fog.
		if (!m->Delay && !m->Hidden) {
			table[n++] = m;
		}
	}
	std::sort(table, table + n, [](const Missile *a, const Missile *b) {
		if (a->Type->DrawLevel != b->Type->DrawLevel) {
			return a->Type->DrawLevel < b->Type->DrawLevel;
		}
		// std::sort does not keep the order of equal elements; the slot settles it, so that
		// overlapping missiles do not swap from frame to frame.
		return a->Slot < b->Slot;
	});
	return n;
}

void Missile::DrawMissile(const CViewport &vp) const
{
	// From map pixels to screen pixels: the corner of the viewport is added, and the scroll
	// position, whole tiles plus a rest in pixels, is taken off.
	const int x = vp.X + X - vp.MapX * TileW - vp.OffsetX;
	const int y = vp.Y + Y - vp.MapY * TileH - vp.OffsetY;
	// This class shows its damage as a number instead of a sprite, so it needs no graphic.
	if (Type->Class == MissileClassHit) {
		if (GameFont) {
			DrawNumberClip(x, y, GameFont, Damage);
		}
		return;
	}
	Type->DrawMissileType(SpriteFrame, x, y);
}

// The distance is in fields, from the middle of the selected viewport to the middle of the sprite.
// Without a selected viewport it is 0, as if the missile were right there.
int ViewPointDistanceToMissile(const Missile &m)
{
	const CViewport *vp = UI.SelectedViewport;
	if (!vp) {
		return 0;
	}
	const int x = CentreX(m) / TileW;
	const int y = CentreY(m) / TileH;
	return MapDistance(vp->MapX + vp->MapWidth / 2, vp->MapY + vp->MapHeight / 2, x, y);
}
