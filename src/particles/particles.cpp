/*
 * Simulates and draws short-lived visual effects: debris, smoke and animations played in place.
 * New particles wait in a manager's queue, join its live list at the next update, receive the
 * elapsed milliseconds there, and are deleted in the same pass once they set Destroyed. Chunks
 * feed smoke back into the global manager's queue as they fly. Drawing records the viewport first,
 * because particles work out their screen position through the global ParticleManager.
 */
#include "particles/particles.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "bindings/script_handles.h"
#include "map/fog.h"
#include "map/map.h"
#include "map/viewport.h"
#include "video/graphic.h"
#include "video/video.h"
#include "game/player.h"

CParticleManager ParticleManager;

CParticle::~CParticle()
{
	ForgetScriptHandles(this);
}

namespace {

constexpr float DegreesToRadians = 0.017453292f;
constexpr float Gravity = 384.f;        // pixels per second squared
constexpr float AltitudeScale = 0.2f;   // drawn height per unit of altitude
constexpr float SmokeRise = 22.f;       // pixels per second

unsigned SdlTicks()
{
	return SDL_GetTicks();
}

unsigned RandomState = 1;

// The viewport that some manager is drawing; particles ask the global manager for their
// screen position, whichever manager draws them.
const CViewport *DrawViewport = nullptr;

Animation *CloneOf(Animation *animation)
{
	return animation ? animation->clone() : nullptr;
}

} // namespace

unsigned (*ParticleClock)() = SdlTicks;

int ParticleRandom()
{
	// The unsigned state wraps on overflow by design. The result comes from the upper bits, as the
	// low bits of such a generator repeat after short cycles.
	RandomState = RandomState * 1103515245u + 12345u;
	return static_cast<int>((RandomState >> 16) & 0x7FFF);
}

void SeedParticleRandom(unsigned seed)
{
	RandomState = seed;
}

/*----------------------------------------------------------------------------
--  Animations
----------------------------------------------------------------------------*/

GraphicAnimation::GraphicAnimation(CGraphic *g, int ticksPerFrame)
	: Graphic(g), FrameTime(ticksPerFrame < 1 ? 1 : ticksPerFrame)
{
	if (Graphic) {
		// Balanced by the Free in the destructor; every clone passes through here and takes a
		// reference of its own.
		++Graphic->Refs;
	}
}

GraphicAnimation::~GraphicAnimation()
{
	CGraphic::Free(Graphic);
}

void GraphicAnimation::draw(int x, int y)
{
	// Also covers a null Graphic, which counts as finished, so the dereference below needs no
	// check of its own.
	if (!isFinished()) {
		Graphic->DrawFrameClip(static_cast<unsigned>(Frame), x - Graphic->Width / 2, y - Graphic->Height / 2);
	}
}

void GraphicAnimation::update(int ticks)
{
	if (ticks <= 0) {
		return;
	}
	// With a FrameTime of 50, 120 ticks advance two frames and leave 20; exactly 100 ticks advance
	// one and leave 50.
	Accumulated += ticks;
	// A frame advances only once more than a whole frame time has gathered.
	while (Accumulated > FrameTime) {
		Accumulated -= FrameTime;
		++Frame;
	}
}

bool GraphicAnimation::isFinished()
{
	return !Graphic || Frame >= Graphic->NumFrames;
}

Animation *GraphicAnimation::clone()
{
	return new GraphicAnimation(Graphic, FrameTime);
}

/*----------------------------------------------------------------------------
--  Particles
----------------------------------------------------------------------------*/

CChunkParticle::CChunkParticle(CPosition position, Animation *smokeAnimation)
	: CParticle(position), Origin(position), Smoke(CloneOf(smokeAnimation))
{
	const float angle = static_cast<float>(ParticleRandom() % 360) * DegreesToRadians;
	HeadingX = std::cos(angle);
	HeadingY = std::sin(angle);
	Speed = ParticleRandom() % 400;
	Elevation = static_cast<float>(ParticleRandom() % 13 + 77) * DegreesToRadians;
	// Time up and down again under Gravity: speed 200 at 80 degrees gives about 1025 ms. Speed 0
	// gives 0, so such a chunk ends at its first update.
	FlightTime = static_cast<int>(std::sin(Elevation) * Speed / Gravity * 1000 * 2);
}

CChunkParticle::~CChunkParticle()
{
	delete Smoke;
}

void CChunkParticle::update(int ticks)
{
	Elapsed += ticks;
	if (Elapsed >= FlightTime) {
		Destroyed = true;
	}
	// At most one puff per update, however long the frame. Position and Altitude still hold the
	// previous update's values here, so the puff appears where the chunk was last drawn.
	if (Elapsed > NextPuffAt) {
		if (Smoke) {
			ParticleManager.add(new CSmokeParticle(CPosition(Position.x, Position.y - AltitudeScale * Altitude), Smoke));
		}
		NextPuffAt += 150 + ParticleRandom() % 50;
	}
	// The place is computed from the total flight time, not added up step by step, so the frame
	// rate does not bend the arc.
	const float t = Elapsed / 1000.f;
	const float d = t * Speed * std::cos(Elevation);
	Position.x = Origin.x + d * HeadingX;
	Position.y = Origin.y + d * HeadingY;
	Altitude = std::sin(Elevation) * Speed * t - Gravity / 2 * t * t;
}

void CChunkParticle::draw()
{
	CPosition screen = ParticleManager.getScreenPos(Position);
	const int x = static_cast<int>(screen.x);
	const int y = static_cast<int>(screen.y - AltitudeScale * Altitude);
	Video.DrawRectangleClip(ColorBlack, x - 1, y - 1, 2, 2);
}

CParticle *CChunkParticle::clone()
{
	// The constructor draws a new heading, speed and elevation, so the clone starts its own flight
	// from the current ground position.
	return new CChunkParticle(Position, Smoke);
}

CSmokeParticle::CSmokeParticle(CPosition position, Animation *animation)
	: CParticle(position), Puff(CloneOf(animation))
{
}

CSmokeParticle::~CSmokeParticle()
{
	delete Puff;
}

void CSmokeParticle::update(int ticks)
{
	if (!Puff) {
		Destroyed = true;
		return;
	}
	Puff->update(ticks);
	if (Puff->isFinished()) {
		Destroyed = true;
		return;
	}
	// Screen y grows downwards, so subtracting makes the puff rise: 100 ms lift it 2.2 pixels.
	Position.y -= ticks / 1000.f * SmokeRise;
}

void CSmokeParticle::draw()
{
	if (Puff) {
		CPosition screen = ParticleManager.getScreenPos(Position);
		Puff->draw(static_cast<int>(screen.x), static_cast<int>(screen.y));
	}
}

CParticle *CSmokeParticle::clone()
{
	return new CSmokeParticle(Position, Puff);
}

StaticParticle::StaticParticle(CPosition position, Animation *animation)
	: CParticle(position), Anim(CloneOf(animation))
{
}

StaticParticle::~StaticParticle()
{
	delete Anim;
}

void StaticParticle::update(int ticks)
{
	if (!Anim) {
		Destroyed = true;
		return;
	}
	Anim->update(ticks);
	if (Anim->isFinished()) {
		Destroyed = true;
	}
}

void StaticParticle::draw()
{
	if (Anim) {
		CPosition screen = ParticleManager.getScreenPos(Position);
		Anim->draw(static_cast<int>(screen.x), static_cast<int>(screen.y));
	}
}

CParticle *StaticParticle::clone()
{
	return new StaticParticle(Position, Anim);
}

/*----------------------------------------------------------------------------
--  The manager
----------------------------------------------------------------------------*/

CParticleManager::~CParticleManager()
{
	clear();
}

CParticleManager::CParticleManager(const CParticleManager &other)
{
	*this = other;
}

CParticleManager &CParticleManager::operator=(const CParticleManager &other)
{
	// Without this, clear() would delete the very particles that are to be cloned.
	if (this == &other) {
		return *this;
	}
	clear();
	for (CParticle *p : other.particles) {
		particles.push_back(p->clone());
		// The clones bypass add(), so they are marked here; otherwise add() would accept them a
		// second time.
		particles.back()->Managed = true;
	}
	for (CParticle *p : other.queued) {
		queued.push_back(p->clone());
		queued.back()->Managed = true;
	}
	vp = other.vp;
	lastTicks = other.lastTicks;
	started = other.started;
	return *this;
}

void CParticleManager::init()
{
	// Time that passed before the game started must not reach the first update as one huge step.
	ParticleManager.lastTicks = ParticleClock();
	ParticleManager.started = true;
}

void CParticleManager::exit()
{
	ParticleManager.clear();
}

void CParticleManager::clear()
{
	for (CParticle *p : particles) {
		delete p;
	}
	particles.clear();
	for (CParticle *p : queued) {
		delete p;
	}
	queued.clear();
}

// On false the caller still owns the particle.
bool CParticleManager::add(CParticle *particle)
{
	// A particle in this or another manager's lists would be deleted twice.
	if (!particle || particle->Managed) {
		return false;
	}
	particle->Managed = true;
	queued.push_back(particle);
	return true;
}

void CParticleManager::update()
{
	const unsigned now = ParticleClock();
	// Before the first reading nothing has elapsed: the uptime is not a frame.
	const int elapsed = started ? static_cast<int>(now - lastTicks) : 0;
	particles.insert(particles.end(), queued.begin(), queued.end());
	queued.clear();
	// Finished particles are deleted at once; the others close up in their order. Smoke
	// that chunks make waits in the queue, so the list does not grow while it is walked.
	size_t kept = 0;
	for (size_t i = 0; i < particles.size(); ++i) {
		CParticle *p = particles[i];
		p->update(elapsed);
		if (p->Destroyed) {
			delete p;
		} else {
			// kept never exceeds i, so no unread entry is overwritten. If the second of three
			// particles ends, the third moves to index 1 and the list shrinks to two.
			particles[kept++] = p;
		}
	}
	particles.resize(kept);
	lastTicks = now;
	started = true;
}

void CParticleManager::draw(const CViewport *viewport)
{
	vp = viewport;
	DrawViewport = viewport;
	for (CParticle *p : particles) {
		// Only over fields the local player sees, as the missiles.
		if (!ReplayRevealMap) {
			// Rounding down matters left of and above the map: with 32-pixel tiles, -5 gives field
			// -1, which is off the map, where a plain cast would give field 0.
			const int fx = static_cast<int>(std::floor(p->Position.x / PixelTileSize.x));
			const int fy = static_cast<int>(std::floor(p->Position.y / PixelTileSize.y));
			if (!ThisPlayer || !Map.IsOnMap(fx, fy) || IsFieldVisible(*ThisPlayer, fx, fy) < 2) {
				continue;
			}
		}
		p->draw();
	}
	// The viewport is borrowed for this call only; outside drawing, getScreenPos adds no offset.
	vp = nullptr;
	DrawViewport = nullptr;
}

CPosition CParticleManager::getScreenPos(const CPosition &pos) const
{
	const CViewport *view = vp ? vp : DrawViewport;
	int x = 0;
	int y = 0;
	if (view) {
		// Converting the map's origin yields the viewport's offset in whole pixels, which is then
		// added to pos so that its fraction survives.
		view->MapPixel2Viewport(x, y);
	}
	return CPosition(pos.x + x, pos.y + y);
}
