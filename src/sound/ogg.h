#ifndef SOUND_OGG_H
#define SOUND_OGG_H

// Ogg files: pages, the header phase that finds a Vorbis and a Theora stream, Vorbis
// decoding and the Vorbis samples. The movie player shares the reading of pages and headers.

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include "sound/sample.h"

class CFile;

// Bits of OggData::Flags.
enum {
	OggHasVorbis = 1, // a Vorbis stream was found and its decoder set up
	OggHasTheora = 2, // a Theora stream was found and its decoder set up
};

// The decoding state of one Ogg file. Plain data: value-initialise it (OggData data{})
// before OggInit; OggFree releases whatever OggInit set up and may be called again.
struct OggData
{
	CFile *File;                  // the file read from (not owned here)
	ogg_sync_state Sync;
	ogg_page Page;                // the last page taken from Sync

	ogg_stream_state VorbisStream;
	vorbis_info VorbisInfo;
	vorbis_comment VorbisComment;
	vorbis_dsp_state VorbisDsp;
	vorbis_block VorbisBlock;

	ogg_stream_state TheoraStream;
	th_info TheoraInfo;
	th_comment TheoraComment;
	th_setup_info *TheoraSetup;
	th_dec_ctx *TheoraDecoder;

	int Flags;                    // OggHasVorbis, OggHasTheora

	// What is live, so that OggFree can undo a set-up that stopped half-way.
	unsigned Live;
};

// Reads the headers of the file (positioned anywhere; it is read from its start) and sets up
// the decoders: 0 when a Vorbis or a Theora stream was found, 1 when neither, -1 when the
// file is not Ogg or its headers are broken or cut short.
int OggInit(CFile *file, OggData *data);
// Releases the decoding state (not the file).
void OggFree(OggData *data);
// Takes the next complete page from the file into page: 0, or -1 at the end of the file.
int ReadOggPage(ogg_page *page, ogg_sync_state *sync, CFile *file);
// Decodes Vorbis PCM as signed 16-bit interleaved values into out, at most capacity bytes
// (frames that do not fit stay for the next call): the bytes written, 0 when not even one
// frame fits, -1 at the end of the file.
int DecodeVorbisData(OggData *data, unsigned char *out, int capacity);

// An Ogg Vorbis file decoded whole into memory.
class CSampleVorbis : public CSample
{
public:
	int Read(void *buffer, int len) override;
};

// An Ogg Vorbis file decoded piece by piece.
class CSampleVorbisStream : public CSample
{
public:
	~CSampleVorbisStream() override;
	int Read(void *buffer, int len) override;

	OggData Data{};   // with its open file, owned
};

#endif
