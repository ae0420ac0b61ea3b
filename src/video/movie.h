#ifndef VIDEO_MOVIE_H
#define VIDEO_MOVIE_H

// The movie player: an Ogg file with a Theora picture and, optionally, a Vorbis sound track,
// shown full screen with its proportions kept until it ends or the player presses a key or a
// mouse button. The sound track plays as the music. In software mode the picture goes
// through SDL's YUV overlay; in OpenGL mode, where SDL has no overlays, through a texture.

#include <string>

// Set by the movie's input handlers; ends the movie.
extern bool MovieStop;

// Plays a movie file (looked up with LibraryFileName): -1 when it is no playable movie (it
// cannot be opened, is not Ogg, or has no Theora picture), otherwise 0 once it ended, was
// stopped or failed later.
int PlayMovie(const std::string &name);

// The screen rectangle of a picture of w x h pixels: as wide or as high as the screen,
// centred, with the picture's proportions.
struct MovieRect
{
	int X, Y, W, H;
};
MovieRect MovieDestination(int w, int h, int screenWidth, int screenHeight);

#endif
