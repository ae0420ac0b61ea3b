#ifndef SOUND_SAMPLE_H
#define SOUND_SAMPLE_H

// Samples: PCM ready for the mixer, read from RIFF WAVE and Ogg Vorbis files. Effects are
// held whole in memory; music and a movie's sound track are streamed through Read.

#include <cstdint>
#include <string>

class CFile;

// One piece of sound: 1 or 2 channels of unsigned 8-bit or signed 16-bit little-endian PCM
// (a Vorbis stream may give more channels; the mixer refuses those).
class CSample
{
public:
	virtual ~CSample();
	// Copies up to len bytes of PCM to buffer and returns how many; fewer than asked means
	// the sample has run dry.
	virtual int Read(void *buffer, int len) = 0;

	// Bytes of one frame (one value per channel).
	int FrameBytes() const { return Channels * (SampleSize / 8); }

	uint8_t Channels = 0;
	uint8_t SampleSize = 0;     // bits per value of one channel: 8 or 16
	int Frequency = 0;          // frames per second
	unsigned char *Buffer = nullptr; // owned: the whole sound, or a stream's window
	int Pos = 0;                // read position in Buffer
	int Len = 0;                // bytes available from Pos on
};

// The size of a stream's window, and how full Read keeps it.
constexpr int SampleStreamWindow = 65536;
constexpr int SampleStreamFill = 16384;
// The largest sound held in memory (about six minutes of 44.1 kHz 16-bit stereo): a longer
// or endless file is refused rather than filling the memory.
constexpr int MaxSampleBytes = 64 * 1024 * 1024;

// A WAV file held in memory.
class CSampleWav : public CSample
{
public:
	~CSampleWav() override;
	int Read(void *buffer, int len) override;
};

// A WAV file read piece by piece.
class CSampleWavStream : public CSample
{
public:
	~CSampleWavStream() override;
	int Read(void *buffer, int len) override;

	CFile *File = nullptr;   // owned, open
	uint32_t DataLeft = 0;   // bytes of the current "data" chunk not yet read
	bool DataPadded = false; // the current chunk has an odd length: a pad byte follows it
};

// Flag of LoadWav and LoadVorbis: stream the file instead of reading it whole.
constexpr int SampleStream = 1;

// A WAV sample (a stream with SampleStream), or null on failure. A file that does not start
// with "RIFF" fails without a message (it may be Ogg); every other failure prints why.
CSample *LoadWav(const std::string &path, int flags);
// An Ogg Vorbis sample (a stream with SampleStream), or null on failure.
CSample *LoadVorbis(const std::string &path, int flags);
// An in-memory sample of a data file (the name is looked up with LibraryFileName), or null
// with "Can't load the sound `name'" on the standard error stream.
CSample *LoadSample(const std::string &name);

#endif
