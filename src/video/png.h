#ifndef VIDEO_PNG_H
#define VIDEO_PNG_H

// Screenshots: the screen written to a PNG file (RGB, 8 bits per channel).

#include <string>

// Writes what is on the screen to the file. A file that cannot be written, or a libpng
// failure, leaves no message and writes nothing more.
// In OpenGL mode the picture is taken from the frame that is presented next, just before it
// is shown: once a frame has been swapped, drivers need not keep it readable (Mesa's
// software rasteriser gives black), while the frame being presented is always there.
void SaveScreenshotPNG(const std::string &name);

// Called by the frame presentation before an OpenGL frame is swapped: writes the
// screenshot asked for since the last frame, if any.
void TakePendingScreenshot();

// The name for the next screenshot in the working directory: "screen%02d.png" with the
// lowest number from 1 to 99 whose file does not exist (99 when all of them do).
std::string NextScreenshotName();

#endif
