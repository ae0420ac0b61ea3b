/*
 * Turns an Ogg file into 16-bit PCM, pulling data through the layers on demand: file bytes become
 * pages, pages packets, and packets decoded frames. OggInit finds the streams and reads their
 * headers, after which DecodeVorbisData can be called until it returns 0 or less. LoadVorbis
 * either decodes everything into memory or returns a sample that decodes as it is read. OggData
 * holds all decoder state, and OggFree releases whatever part of it was set up.
 */
#include "sound/ogg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tarvenoth/iolib.h"

namespace {

// One bit for each group of OggData members that needs clearing. A file with only Vorbis ends
// OggInit with 1 + 2 + 4 + 8 + 32 = 47, as the Theora info is initialised in any case.
enum {
	LiveSync = 1,
	LiveVorbisStream = 2,
	LiveVorbisInfo = 4,
	LiveVorbisDsp = 8,
	LiveTheoraStream = 16,
	LiveTheoraInfo = 32,
};

// How many bytes ReadOggPage hands the sync state at a time.
constexpr int OggReadSize = 4096;

} // namespace

// The page points into the sync state's buffer, so it must be used or passed to ogg_stream_pagein
// before the next call. End of file and a failed read both give -1.
int ReadOggPage(ogg_page *page, ogg_sync_state *sync, CFile *file)
{
	// pageout answers -1 after skipping bytes that are no page: keep looking.
	while (ogg_sync_pageout(sync, page) != 1) {
		char *buffer = ogg_sync_buffer(sync, OggReadSize);
		if (!buffer) {
			return -1;
		}
		const int n = file->read(buffer, OggReadSize);
		if (n <= 0 || ogg_sync_wrote(sync, n) != 0) {
			return -1;
		}
	}
	return 0;
}

void OggFree(OggData *data)
{
	// Dependents go first: the block uses the DSP state, which in turn points to the info. Calling
	// this twice does no harm, since Live and the Theora pointers are reset; the failure paths of
	// LoadVorbis rely on that. The file is left open.
	if (data->Live & LiveVorbisDsp) {
		vorbis_block_clear(&data->VorbisBlock);
		vorbis_dsp_clear(&data->VorbisDsp);
	}
	if (data->Live & LiveVorbisStream) {
		ogg_stream_clear(&data->VorbisStream);
	}
	if (data->Live & LiveVorbisInfo) {
		vorbis_comment_clear(&data->VorbisComment);
		vorbis_info_clear(&data->VorbisInfo);
	}
	if (data->TheoraDecoder) {
		th_decode_free(data->TheoraDecoder);
		data->TheoraDecoder = nullptr;
	}
	if (data->TheoraSetup) {
		th_setup_free(data->TheoraSetup);
		data->TheoraSetup = nullptr;
	}
	if (data->Live & LiveTheoraStream) {
		ogg_stream_clear(&data->TheoraStream);
	}
	if (data->Live & LiveTheoraInfo) {
		th_comment_clear(&data->TheoraComment);
		th_info_clear(&data->TheoraInfo);
	}
	if (data->Live & LiveSync) {
		ogg_sync_clear(&data->Sync);
	}
	data->Live = 0;
	data->Flags = 0;
}

int OggInit(CFile *file, OggData *data)
{
	char magic[4];
	// Nothing is initialised yet, so this return needs no OggFree.
	if (file->read(magic, 4) != 4 || memcmp(magic, "OggS", 4) != 0 || file->seek(0, SEEK_SET) != 0) {
		return -1;
	}
	data->File = file;
	auto fail = [data]() {
		OggFree(data);
		return -1;
	};

	ogg_sync_init(&data->Sync);
	vorbis_info_init(&data->VorbisInfo);
	vorbis_comment_init(&data->VorbisComment);
	th_info_init(&data->TheoraInfo);
	th_comment_init(&data->TheoraComment);
	data->Live = LiveSync | LiveVorbisInfo | LiveTheoraInfo;
	int theora = 0;
	int vorbis = 0;
	ogg_packet packet;

	// The beginning-of-stream pages come first; the first packet of each tells its codec.
	// Streams of other codecs, and a second stream of a codec already found, are dropped.
	for (;;) {
		if (ReadOggPage(&data->Page, &data->Sync, file) != 0) {
			return fail();
		}
		// The first page without the beginning mark already holds header or media data and must
		// not be lost. It is offered to both streams, because ogg_stream_pagein refuses a page
		// with a foreign serial number.
		if (!ogg_page_bos(&data->Page)) {
			if (vorbis) {
				ogg_stream_pagein(&data->VorbisStream, &data->Page);
			}
			if (theora) {
				ogg_stream_pagein(&data->TheoraStream, &data->Page);
			}
			break;
		}
		ogg_stream_state test;
		ogg_stream_init(&test, ogg_page_serialno(&data->Page));
		ogg_stream_pagein(&test, &data->Page);
		if (ogg_stream_packetout(&test, &packet) == 1) {
			if (!theora && th_decode_headerin(&data->TheoraInfo, &data->TheoraComment, &data->TheoraSetup,
			                                  &packet) > 0) {
				// The copy takes over the buffers that test points to; continue therefore skips
				// the ogg_stream_clear below, which would free them.
				memcpy(&data->TheoraStream, &test, sizeof(test));
				data->Live |= LiveTheoraStream;
				theora = 1;
				continue;
			}
			if (!vorbis && vorbis_synthesis_headerin(&data->VorbisInfo, &data->VorbisComment, &packet) == 0) {
				memcpy(&data->VorbisStream, &test, sizeof(test));
				data->Live |= LiveVorbisStream;
				vorbis = 1;
				continue;
			}
		}
		ogg_stream_clear(&test);
	}

	// The rest of the three header packets of each codec.
	while ((vorbis && vorbis < 3) || (theora && theora < 3)) {
		while (theora && theora < 3) {
			// 0 asks for another page; a negative value is a gap, which cannot be tolerated among
			// headers.
			const int r = ogg_stream_packetout(&data->TheoraStream, &packet);
			if (r == 0) {
				break;
			}
			if (r < 0 ||
			    th_decode_headerin(&data->TheoraInfo, &data->TheoraComment, &data->TheoraSetup, &packet) <= 0) {
				return fail();
			}
			++theora;
		}
		while (vorbis && vorbis < 3) {
			const int r = ogg_stream_packetout(&data->VorbisStream, &packet);
			if (r == 0) {
				break;
			}
			if (r < 0 || vorbis_synthesis_headerin(&data->VorbisInfo, &data->VorbisComment, &packet) != 0) {
				return fail();
			}
			++vorbis;
		}
		if ((vorbis && vorbis < 3) || (theora && theora < 3)) {
			if (ReadOggPage(&data->Page, &data->Sync, file) != 0) {
				// Headers cut short: no decoder can be set up from them.
				return fail();
			}
			if (vorbis) {
				ogg_stream_pagein(&data->VorbisStream, &data->Page);
			}
			if (theora) {
				ogg_stream_pagein(&data->TheoraStream, &data->Page);
			}
		}
	}

	if (vorbis) {
		if (vorbis_synthesis_init(&data->VorbisDsp, &data->VorbisInfo) != 0) {
			return fail();
		}
		vorbis_block_init(&data->VorbisDsp, &data->VorbisBlock);
		// The bit stands for the DSP state and the block together, so it is set after both exist.
		data->Live |= LiveVorbisDsp;
		data->Flags |= OggHasVorbis;
	}
	if (theora) {
		data->TheoraDecoder = th_decode_alloc(&data->TheoraInfo, data->TheoraSetup);
		if (!data->TheoraDecoder) {
			return fail();
		}
		data->Flags |= OggHasTheora;
	}
	// 1 means a readable Ogg file with neither codec; its state is still live, and the caller has
	// to free it.
	return vorbis || theora ? 0 : 1;
}

// One float of the decoder as a 16-bit value: truncated toward zero and clamped (a broken
// stream can give values far out of range, or not a number at all).
static int16_t PcmValue(float f)
{
	const float v = f * 32767.f;
	// Only NaN differs from itself. It would pass both range checks and make the cast undefined.
	if (!(v == v)) {
		return 0;
	}
	if (v >= 32767.f) {
		return 32767;
	}
	if (v <= -32768.f) {
		return -32768;
	}
	// For example, 0.5 gives 16383.5 and becomes 16383, while 1.5 has already been clamped to
	// 32767.
	return int16_t(v);
}

// Writes interleaved samples and returns their size in bytes: 0 when not even one frame fits, -1
// when no more pages can be read. Frames left from the last packet are handed out before a new
// packet is decoded.
int DecodeVorbisData(OggData *data, unsigned char *out, int capacity)
{
	const int channels = data->VorbisInfo.channels;
	if (channels <= 0) {
		return -1;
	}
	for (;;) {
		float **pcm;
		const int frames = vorbis_synthesis_pcmout(&data->VorbisDsp, &pcm);
		if (frames > 0) {
			// In stereo a capacity of 4096 holds 1024 frames. If 1500 are ready, the other 476
			// stay in the decoder, because only the copied ones are marked as read below.
			const int n = std::min(frames, capacity / (channels * 2));
			if (n <= 0) {
				return 0;
			}
			int16_t *p = reinterpret_cast<int16_t *>(out);
			for (int i = 0; i < n; ++i) {
				for (int c = 0; c < channels; ++c) {
					*p++ = PcmValue(pcm[c][i]);
				}
			}
			vorbis_synthesis_read(&data->VorbisDsp, n);
			return n * channels * 2;
		}
		ogg_packet packet;
		const int r = ogg_stream_packetout(&data->VorbisStream, &packet);
		if (r == 0) {
			if (ReadOggPage(&data->Page, &data->Sync, data->File) != 0) {
				return -1;
			}
			ogg_stream_pagein(&data->VorbisStream, &data->Page);
			continue;
		}
		// A hole in the data (r < 0) is skipped.
		if (r > 0 && vorbis_synthesis(&data->VorbisBlock, &packet) == 0) {
			vorbis_synthesis_blockin(&data->VorbisDsp, &data->VorbisBlock);
		}
	}
}

int CSampleVorbis::Read(void *buffer, int len)
{
	const int n = std::max(0, std::min(len, Len));
	memcpy(buffer, Buffer + Pos, size_t(n));
	Pos += n;
	Len -= n;
	return n;
}

CSampleVorbisStream::~CSampleVorbisStream()
{
	OggFree(&Data);
	// A stream that was loaded successfully owns its file; on a failed load LoadVorbis has set
	// this pointer to null.
	if (Data.File) {
		Data.File->close();
		delete Data.File;
	}
}

int CSampleVorbisStream::Read(void *buffer, int len)
{
	// The unread bytes are Len bytes from Pos. Once Pos passes the middle they move to the front,
	// which frees room behind them; the ranges may overlap, hence memmove.
	if (Pos > SampleStreamWindow / 2) {
		memmove(Buffer, Buffer + Pos, size_t(Len));
		Pos = 0;
	}
	while (Len < SampleStreamFill) {
		// The capacity is the room left behind the unread data, so Pos + Len never exceeds the
		// window.
		const int n = DecodeVorbisData(&Data, Buffer + Pos + Len, SampleStreamWindow - Pos - Len);
		if (n <= 0) {
			break;
		}
		Len += n;
	}
	const int n = std::max(0, std::min(len, Len));
	memcpy(buffer, Buffer + Pos, size_t(n));
	Pos += n;
	Len -= n;
	return n;
}

// The length in bytes that the last page of the file announces (its granule position),
// found by looking back from the end of the file; 0 when no end-of-stream page is found.
// Only a hint for the first allocation: the decoded data decides the real length.
static long long AnnouncedLength(CFile &file, int channels)
{
	if (file.seek(0, SEEK_END) != 0) {
		return 0;
	}
	const long size = file.tell();
	if (size <= 0) {
		return 0;
	}
	long long result = 0;
	bool found = false;
	// Each step goes back 4096 bytes but reads up to 8192, so neighbouring windows overlap and a
	// page cut by one can be whole in the next. For 10000 bytes the starts are 10000, 5904, 1808
	// and 0. The file position is left changed.
	for (long back = 0; back < size + OggReadSize && !found; back += OggReadSize) {
		const long at = std::max(0L, size - back);
		if (file.seek(at, SEEK_SET) != 0) {
			break;
		}
		ogg_sync_state sync;
		ogg_sync_init(&sync);
		char *buffer = ogg_sync_buffer(&sync, 2 * OggReadSize);
		const int n = buffer ? file.read(buffer, 2 * OggReadSize) : 0;
		if (n > 0) {
			ogg_sync_wrote(&sync, n);
			ogg_page page;
			int r;
			while ((r = ogg_sync_pageout(&sync, &page)) != 0) {
				if (r == 1 && ogg_page_eos(&page)) {
					// A granule from a broken file can be anything: it is bounded before use.
					const ogg_int64_t granule = ogg_page_granulepos(&page);
					// Bounding the granule first keeps the multiplication from overflowing. A
					// granule of 441000 in stereo announces 441000 * 2 * 2 = 1764000 bytes, unless
					// MaxSampleBytes is lower.
					const long long frames = std::min<long long>(std::max<ogg_int64_t>(granule, 0), MaxSampleBytes);
					result = std::min<long long>(frames * channels * 2, MaxSampleBytes);
					found = true;
					break;
				}
			}
		}
		ogg_sync_clear(&sync);
		if (at == 0) {
			break;
		}
	}
	return result;
}

CSample *LoadVorbis(const std::string &path, int flags)
{
	CFile *file = new CFile;
	if (file->open(path.c_str(), CL_OPEN_READ) == -1) {
		fprintf(stderr, "Can't open file `%s'\n", path.c_str());
		delete file;
		return nullptr;
	}

	OggData local{};
	CSampleVorbisStream *stream = (flags & SampleStream) ? new CSampleVorbisStream : nullptr;
	// The decoder is set up in its final place: the Vorbis structures point to one another, so a
	// later copy would point back into the old one.
	OggData &data = stream ? stream->Data : local;
	auto fail = [&]() -> CSample * {
		OggFree(&data);
		// Cleared before the stream is deleted, or its destructor would close and delete the file
		// a second time.
		data.File = nullptr;
		delete stream;
		file->close();
		delete file;
		return nullptr;
	};
	// The limits let the channel count fit its 8-bit field and the rate an int.
	if (OggInit(file, &data) != 0 || !(data.Flags & OggHasVorbis) || data.VorbisInfo.channels < 1 ||
	    data.VorbisInfo.channels > 255 || data.VorbisInfo.rate < 1 || data.VorbisInfo.rate > 0x7fffffff) {
		return fail();
	}
	data.File = file;

	if (stream) {
		stream->Channels = uint8_t(data.VorbisInfo.channels);
		stream->SampleSize = 16;
		stream->Frequency = int(data.VorbisInfo.rate);
		stream->Buffer = new unsigned char[SampleStreamWindow];
		return stream;
	}

	// Decoded whole, into a buffer that grows as the data comes: the length the file
	// announces is no promise.
	const long position = file->tell();
	long long capacity = AnnouncedLength(*file, data.VorbisInfo.channels);
	// The sync state has already taken in the bytes before this position, so decoding must go on
	// exactly here after the search at the file's end.
	if (file->seek(position, SEEK_SET) != 0) {
		return fail();
	}
	capacity = std::max<long long>(capacity, SampleStreamWindow);
	unsigned char *buffer = new unsigned char[size_t(capacity)];
	long long len = 0;
	for (;;) {
		// Some room is always kept free, so that a result of 0 or less below means the end of the
		// data, not a full buffer. The capacity doubles up to MaxSampleBytes; when that is nearly
		// used up too, the load fails.
		if (capacity - len < SampleStreamWindow / 4) {
			if (capacity >= MaxSampleBytes) {
				fprintf(stderr, "Sound file `%s' is too long to be held in memory\n", path.c_str());
				delete[] buffer;
				return fail();
			}
			const long long grown = std::min<long long>(MaxSampleBytes, capacity * 2);
			unsigned char *bigger = new unsigned char[size_t(grown)];
			memcpy(bigger, buffer, size_t(len));
			delete[] buffer;
			buffer = bigger;
			capacity = grown;
		}
		const int n = DecodeVorbisData(&data, buffer + len, int(capacity - len));
		// A stream that breaks off is kept as far as it was decoded.
		if (n <= 0) {
			break;
		}
		len += n;
	}

	CSampleVorbis *sample = new CSampleVorbis;
	sample->Channels = uint8_t(data.VorbisInfo.channels);
	sample->SampleSize = 16;
	sample->Frequency = int(data.VorbisInfo.rate);
	// The sample takes over the buffer; the decoder and the file are no longer needed.
	sample->Buffer = buffer;
	sample->Len = int(len);
	sample->Pos = 0;
	OggFree(&data);
	file->close();
	delete file;
	return sample;
}
