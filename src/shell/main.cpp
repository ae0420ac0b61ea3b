// The program entry.

#include <cstdio>
#include <exception>

#include <QCoreApplication>

#include "tarvenoth/tarvenoth.h"

int main(int, char **)
{
	// The program takes no command line; its name is the application's.
	QCoreApplication::setOrganizationName("Velmora");
	QCoreApplication::setApplicationName("Korrindel");
	try {
		EngineMain();
	} catch (const std::exception &e) {
		fprintf(stderr, "An error occured.\n%s\n", e.what());
	} catch (...) {
		fprintf(stderr, "An error occured.\n");
	}
	fflush(stderr);
	return -1;
}
