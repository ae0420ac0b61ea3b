#include "sound/sample.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tarvenoth/iolib.h"

CSample::~CSample()
{
	delete[] Buffer;
}

CSampleWav::~CSampleWav() = default;

int CSampleWav::Read(void *buffer, int len)
{
	const int n = std::max(0, std::min(len, Len));
	if (n == 0) {
		return 0; // also for a sound of no bytes, which has no buffer
	}
	memcpy(buffer, Buffer + Pos, size_t(n));
	Pos += n;
	Len -= n;
	return n;
}

namespace {

uint32_t Little32(const unsigned char *p)
{
	return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Little16(const unsigned char *p)
{
	return uint16_t(p[0] | p[1] << 8);
}

// The four-character ids of RIFF read as little-endian numbers, as the messages show them.
constexpr uint32_t IdRiff = 0x46464952;
constexpr uint32_t IdWave = 0x45564157;
constexpr uint32_t IdFmt = 0x20746d66;
constexpr uint32_t IdData = 0x61746164;

// The rates a WAV may declare; beyond them the header is taken for garbage.
constexpr uint32_t MaxWavFrequency = 384000;

struct ChunkHeader
{
	uint32_t Id = 0;
	uint32_t Length = 0;
};

// Reads the next chunk header; false at the end of the file or on a short read.
bool ReadChunkHeader(CFile &file, ChunkHeader &chunk)
{
	unsigned char h[8];
	if (file.read(h, 8) != 8) {
		return false;
	}
	chunk.Id = Little32(h);
	chunk.Length = Little32(h + 4);
	return true;
}

// Skips a chunk's bytes and the pad byte that follows an odd length; false when the file
// cannot be positioned there.
bool SkipChunk(CFile &file, uint32_t length)
{
	const long long skip = (long long)length + (length & 1);
	return skip == 0 || file.seek(long(skip), SEEK_CUR) == 0;
}

void CloseFile(CFile *file)
{
	file->close();
	delete file;
}

} // namespace

CSampleWavStream::~CSampleWavStream()
{
	if (File) {
		CloseFile(File);
	}
}

int CSampleWavStream::Read(void *buffer, int len)
{
	if (Pos > SampleStreamWindow / 2) {
		memmove(Buffer, Buffer + Pos, size_t(Len));
		Pos = 0;
	}
	while (Len < SampleStreamFill) {
		if (DataLeft == 0) {
			if (DataPadded) {
				unsigned char pad;
				DataPadded = false;
				if (File->read(&pad, 1) != 1) {
					break;
				}
			}
			ChunkHeader chunk;
			if (!ReadChunkHeader(*File, chunk)) {
				break;
			}
			if (chunk.Id != IdData) {
				if (!SkipChunk(*File, chunk.Length)) {
					break;
				}
				continue;
			}
			DataLeft = chunk.Length;
			DataPadded = (chunk.Length & 1) != 0;
			continue;
		}
		const int room = SampleStreamWindow - Pos - Len;
		const int n = int(std::min<uint32_t>(DataLeft, uint32_t(room)));
		const int got = File->read(Buffer + Pos + Len, size_t(n));
		if (got <= 0) {
			DataLeft = 0;
			DataPadded = false;
			break;
		}
		DataLeft -= uint32_t(got);
		Len += got;
	}

	const int n = std::max(0, std::min(len, Len));
	if (n == 0) {
		return 0; // also for a sound of no bytes, which has no buffer
	}
	memcpy(buffer, Buffer + Pos, size_t(n));
	Pos += n;
	Len -= n;
	return n;
}

// Reads the "data" chunks after the format whole into the sample; false (with a message)
// when the sound is larger than a sample held in memory may be.
static bool ReadWavData(CFile &file, CSample &sample, const std::string &path)
{
	int capacity = 0;
	ChunkHeader chunk;
	while (ReadChunkHeader(file, chunk)) {
		if (chunk.Id != IdData) {
			if (!SkipChunk(file, chunk.Length)) {
				break;
			}
			continue;
		}
		uint32_t left = chunk.Length;
		bool complete = true;
		while (left > 0) {
			const int piece = int(std::min<uint32_t>(left, 65536));
			if ((long long)sample.Len + piece > MaxSampleBytes) {
				printf("Sound file `%s' is too long to be held in memory\n", path.c_str());
				return false;
			}
			if (sample.Len + piece > capacity) {
				// Doubling keeps a long file from being copied once per piece.
				const int grown = int(std::min<long long>(MaxSampleBytes, std::max<long long>(
					(long long)sample.Len + piece, (long long)capacity * 2)));
				unsigned char *bigger = new unsigned char[size_t(grown)];
				if (sample.Len > 0) {
					memcpy(bigger, sample.Buffer, size_t(sample.Len));
				}
				delete[] sample.Buffer;
				sample.Buffer = bigger;
				capacity = grown;
			}
			const int got = file.read(sample.Buffer + sample.Len, size_t(piece));
			if (got > 0) {
				sample.Len += got;
			}
			if (got < piece) {
				// The file ends before the declared length: keep what is there.
				complete = false;
				break;
			}
			left -= uint32_t(piece);
		}
		if (!complete) {
			break;
		}
		if (chunk.Length & 1) {
			unsigned char pad;
			if (file.read(&pad, 1) != 1) {
				break;
			}
		}
	}
	// A partial frame at the end is no sound.
	sample.Len -= sample.Len % sample.FrameBytes();
	return true;
}

CSample *LoadWav(const std::string &path, int flags)
{
	CFile *file = new CFile;
	if (file->open(path.c_str(), CL_OPEN_READ) == -1) {
		printf("Can't open file `%s'\n", path.c_str());
		delete file;
		return nullptr;
	}
	auto fail = [file]() -> CSample * {
		CloseFile(file);
		return nullptr;
	};

	unsigned char h[12] = {};
	if (file->read(h, 8) != 8 || Little32(h) != IdRiff) {
		return fail();
	}
	if (file->read(h + 8, 4) != 4 || Little32(h + 8) != IdWave) {
		printf("Wrong magic %x (not %x)\n", Little32(h + 8), IdWave);
		return fail();
	}

	// The format may follow other chunks (a "JUNK" or "bext" first); PCM before it has no
	// format to be read by.
	ChunkHeader chunk;
	for (;;) {
		if (!ReadChunkHeader(*file, chunk)) {
			printf("No format chunk in `%s'\n", path.c_str());
			return fail();
		}
		if (chunk.Id == IdFmt) {
			break;
		}
		if (chunk.Id == IdData) {
			printf("Wrong magic %x (not %x)\n", chunk.Id, IdFmt);
			return fail();
		}
		if (!SkipChunk(*file, chunk.Length)) {
			printf("No format chunk in `%s'\n", path.c_str());
			return fail();
		}
	}
	if (chunk.Length != 16 && chunk.Length != 18) {
		printf("Wrong length %d (not %d)\n", int(chunk.Length), 16);
		return fail();
	}
	unsigned char f[18];
	if (file->read(f, chunk.Length) != int(chunk.Length)) {
		printf("Truncated format chunk in `%s'\n", path.c_str());
		return fail();
	}
	const int tag = Little16(f);
	const int channels = Little16(f + 2);
	const uint32_t frequency = Little32(f + 4);
	const int blockAlign = Little16(f + 12);
	const int bits = Little16(f + 14);
	if (tag != 1) {
		printf("Unsupported encoding %d\n", tag);
		return fail();
	}
	if (channels != 1 && channels != 2) {
		printf("Unsupported channels %d\n", channels);
		return fail();
	}
	if (blockAlign != 1 && blockAlign != 2 && blockAlign != 4) {
		printf("Unsupported sample size %d\n", blockAlign);
		return fail();
	}
	if (bits != 8 && bits != 16) {
		printf("Unsupported bits per sample %d\n", bits);
		return fail();
	}
	// The mixer takes the value size from the block align: one that disagrees with the bits
	// would give it values of no size at all.
	if (blockAlign != channels * bits / 8) {
		printf("Block align %d does not match %d channels of %d bits\n", blockAlign, channels, bits);
		return fail();
	}
	if (frequency == 0 || frequency > MaxWavFrequency) {
		printf("Unsupported sample rate %u\n", frequency);
		return fail();
	}

	CSample *sample;
	if (flags & SampleStream) {
		CSampleWavStream *stream = new CSampleWavStream;
		stream->File = file;
		stream->Buffer = new unsigned char[SampleStreamWindow];
		sample = stream;
	} else {
		sample = new CSampleWav;
	}
	sample->Channels = uint8_t(channels);
	sample->SampleSize = uint8_t(blockAlign * 8 / channels);
	sample->Frequency = int(frequency);
	sample->Pos = 0;
	sample->Len = 0;
	if (flags & SampleStream) {
		return sample;
	}

	const bool read = ReadWavData(*file, *sample, path);
	CloseFile(file);
	if (!read) {
		delete sample;
		return nullptr;
	}
	return sample;
}

CSample *LoadSample(const std::string &name)
{
	char buffer[4096];
	LibraryFileName(name.c_str(), buffer, sizeof(buffer));
	CSample *sample = nullptr;
	if (buffer[0]) {
		sample = LoadWav(buffer, 0);
		if (!sample) {
			sample = LoadVorbis(buffer, 0);
		}
	}
	if (!sample) {
		fprintf(stderr, "Can't load the sound `%s'\n", name.c_str());
	}
	return sample;
}
