#include "particles/particles.h"

CParticleManager ParticleManager;

void CParticleManager::init()
{
}

void CParticleManager::exit()
{
}

void CParticleManager::update()
{
}
