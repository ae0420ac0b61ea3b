#ifndef PARTICLES_PARTICLES_H
#define PARTICLES_PARTICLES_H

// Particle effects (smoke, explosions): visual only, outside the game cycle. Until the
// effects are built the manager keeps no particles.

class CParticleManager
{
public:
	static void init();
	static void exit();
	// Advances the particles by the time since the last frame.
	void update();
};

extern CParticleManager ParticleManager;

#endif
