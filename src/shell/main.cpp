// The program entry.

#include "shell/gameapp.h"

int main(int argc, char **argv)
{
	return ShellMain(argc, argv);
}
