#ifndef TOOLS_MEDIA_MEDIA_ENCODE_H
#define TOOLS_MEDIA_MEDIA_ENCODE_H

// Encoders of our own media: Ogg Vorbis sound and Ogg Theora movies with a Vorbis track.
// The demo's media script and the tests make their files with these; the game itself only
// decodes.

#include <cstdint>
#include <string>
#include <vector>

namespace media {

// Interleaved signed 16-bit PCM.
struct Pcm
{
	int Channels = 2;
	int Rate = 44100;
	std::vector<int16_t> Values;
};

// One picture of a movie: Width x Height pixels of three bytes (red, green, blue).
struct Picture
{
	int Width = 0;
	int Height = 0;
	std::vector<uint8_t> Rgb;
};

struct MovieFormat
{
	int FpsNumerator = 10;
	int FpsDenominator = 1;
	// Where the picture lies inside the encoded frame (even numbers); the frame is the
	// picture plus these offsets, rounded up to whole blocks of 16. The rest of the frame
	// is filled with the border colour.
	int PictureX = 0;
	int PictureY = 0;
	uint8_t Border[3] = {0, 0, 0};
	int Quality = 48; // 0 .. 63
};

// The bytes of an Ogg Vorbis file of the sound; quality from -0.1 to 1. Empty on failure.
std::string EncodeVorbis(const Pcm &pcm, float quality = 0.3f);

// The bytes of an Ogg file with a Theora stream of the pictures (all of one size) and, when
// a track is given, a Vorbis stream of it. Empty on failure.
std::string EncodeMovie(const std::vector<Picture> &pictures, const MovieFormat &format, const Pcm *track = nullptr,
                        float audioQuality = 0.2f);

} // namespace media

#endif
