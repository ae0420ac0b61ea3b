#ifndef ORDERS_ACTION_RESOURCE_H
#define ORDERS_ACTION_RESOURCE_H

// Harvesting: a harvester walks to a resource unit and, while it stands there, adds what it
// draws from it to its owner's production rates.

class CUnit;

// Yields in percent (energy, magma) of a harvester of the player on a resource unit of
// its own or an ally's, of an enemy's, and of anybody else's.
constexpr int HarvestYieldFriendly[2] = {0, 50};
constexpr int HarvestYieldEnemy[2] = {0, 40};
constexpr int HarvestYieldNeutral[2] = {100, 100};

// The harvester stops: its goal goes and its order becomes still.
void ResourceGiveUp(CUnit &unit);

void HandleActionResource(CUnit &unit);

#endif
