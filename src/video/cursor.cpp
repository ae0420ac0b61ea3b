#include "video/cursor.h"

CCursor *GameCursor = nullptr;

void InitCursors()
{
}

void LoadCursors()
{
}
