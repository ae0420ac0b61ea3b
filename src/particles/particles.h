#ifndef PARTICLES_PARTICLES_H
#define PARTICLES_PARTICLES_H

// Particle effects: debris chunks flying on a ballistic arc and trailing smoke, rising
// smoke puffs and animations played once in place. They are cosmetic and local: they run
// on the wall clock in milliseconds and draw their randomness from a generator of their
// own, never from SyncRand, and they never touch the game. Scripts make them (usually from
// a missile type's impact callback) and hand them to ParticleManager, which the game loop
// updates once per frame and the viewport drawing asks to draw.

#include <vector>

class CGraphic;
class CViewport;

// A map position in pixels.
class CPosition
{
public:
	CPosition(float x, float y) : x(x), y(y) {}
	float x;
	float y;
};

class Animation
{
public:
	virtual ~Animation() {}
	// Draws the current frame centred on screen (x, y).
	virtual void draw(int x, int y) = 0;
	virtual void update(int ticks) = 0;
	virtual bool isFinished() = 0;
	// A new animation of the same kind from its start; the caller owns it.
	virtual Animation *clone() = 0;
};

// Plays the frames of a graphic once, FrameTime milliseconds each.
class GraphicAnimation : public Animation
{
public:
	// The animation holds a reference of the graphic (so that a script freeing its own
	// reference leaves the frames in place). A frame time below 1 counts as 1 millisecond.
	GraphicAnimation(CGraphic *g, int ticksPerFrame);
	~GraphicAnimation() override;
	GraphicAnimation(const GraphicAnimation &) = delete;
	GraphicAnimation &operator=(const GraphicAnimation &) = delete;
	void draw(int x, int y) override;
	void update(int ticks) override;
	bool isFinished() override;
	Animation *clone() override;

	CGraphic *Graphic;
	int FrameTime;    // milliseconds per frame
	int Frame = 0;    // current frame
	int Accumulated = 0; // milliseconds gathered towards the next frame
};

class CParticle
{
public:
	explicit CParticle(CPosition position) : Position(position) {}
	virtual ~CParticle();
	virtual void draw() = 0;
	virtual void update(int ticks) = 0;
	// A copy of the particle; the caller owns it.
	virtual CParticle *clone() = 0;

	CPosition Position;
	bool Destroyed = false;
	bool Managed = false; // a particle manager holds it and deletes it
};

// A piece of debris: flies from its origin in a random direction and leaves a puff of
// smoke every 150 to 199 milliseconds until it lands.
class CChunkParticle : public CParticle
{
public:
	// Keeps a clone of the smoke animation (may be null: no smoke).
	CChunkParticle(CPosition position, Animation *smokeAnimation);
	~CChunkParticle() override;
	void draw() override;
	void update(int ticks) override;
	CParticle *clone() override;

	CPosition Origin;
	int Speed;        // pixels per second
	float Elevation;  // radians
	int NextPuffAt = 0;  // milliseconds
	int FlightTime;      // milliseconds
	int Elapsed = 0;     // milliseconds
	float Altitude = 0.f;
	Animation *Smoke;    // owned
	float HeadingX;      // cosine and sine of the ground direction
	float HeadingY;
};

// A puff that rises while its animation plays.
class CSmokeParticle : public CParticle
{
public:
	// Keeps a clone of the animation; the caller keeps its own.
	CSmokeParticle(CPosition position, Animation *animation);
	~CSmokeParticle() override;
	void draw() override;
	void update(int ticks) override;
	CParticle *clone() override;

	Animation *Puff; // owned
};

// An animation played once in place.
class StaticParticle : public CParticle
{
public:
	// Keeps a clone of the animation; the caller keeps its own.
	StaticParticle(CPosition position, Animation *animation);
	~StaticParticle() override;
	void draw() override;
	void update(int ticks) override;
	CParticle *clone() override;

	Animation *Anim; // owned
};

class CParticleManager
{
public:
	CParticleManager() = default;
	~CParticleManager();
	// Copies are made of clones of the other manager's particles, so that no particle
	// has two owners.
	CParticleManager(const CParticleManager &other);
	CParticleManager &operator=(const CParticleManager &other);

	// Game start: the clock of the next update starts now.
	static void init();
	// Empties the global manager (end of a game, module clean-up).
	static void exit();

	// Draws the particles over the viewport's map area where the local player sees.
	void draw(const CViewport *vp);
	// Advances every particle by the milliseconds since the last update; particles added
	// since then join first, ones that finish are deleted.
	void update();
	// Queues the particle; it joins at the next update and the manager owns it. False (and
	// nothing queued) for a particle that a manager holds already: it would be deleted twice.
	bool add(CParticle *particle);
	// Deletes every particle, queued ones too.
	void clear();
	// The screen position of a map pixel in the viewport being drawn.
	CPosition getScreenPos(const CPosition &pos) const;

	// Live particles and the queue (for tests and the copy).
	const std::vector<CParticle *> &Particles() const { return particles; }
	const std::vector<CParticle *> &Queued() const { return queued; }

private:
	std::vector<CParticle *> particles; // owned
	std::vector<CParticle *> queued;    // owned; added since the last update
	const CViewport *vp = nullptr;      // set only while drawing
	unsigned lastTicks = 0;
	bool started = false;               // lastTicks holds a clock reading
};

extern CParticleManager ParticleManager;

// The wall clock of the particles in milliseconds (SDL's tick count; tests drive it).
extern unsigned (*ParticleClock)();
// The particles' own random generator: a value 0 .. 32767, and its seed.
int ParticleRandom();
void SeedParticleRandom(unsigned seed);

#endif
