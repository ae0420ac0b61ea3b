#ifndef MAP_MAP_H
#define MAP_MAP_H

// The map.

void MapCclRegister();

#endif
