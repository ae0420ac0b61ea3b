#include "ui/keyboard.h"

int KeyState = KeyStateCommand;

void HandleKeyDown(unsigned, unsigned)
{
}

void HandleKeyUp(unsigned, unsigned)
{
}

bool HandleChatInputKey(int)
{
	return false;
}
