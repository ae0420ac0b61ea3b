/*
 * Encodes PCM sound and RGB pictures into Ogg streams held in strings. Sound passes through
 * VorbisWriter, which keeps its first header page, its other header pages and its timed data pages
 * apart, so that EncodeVorbis can join them directly while EncodeMovie can weave them between
 * Theora pages. A writer is used in the order Open, Write, Close, and its pages are read before or
 * after Write as the output needs them. EncodeMovie converts each picture to planes, encodes them
 * all, then merges both page lists by time.
 */
#include "media_encode.h"

#include <algorithm>
#include <cstring>

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

namespace media {

namespace {

// The page points into memory owned by the ogg stream, which later calls on that stream may reuse,
// so the bytes are copied at once.
std::string PageBytes(const ogg_page &page)
{
	return std::string(reinterpret_cast<const char *>(page.header), size_t(page.header_len)) +
	       std::string(reinterpret_cast<const char *>(page.body), size_t(page.body_len));
}

// A data page and the time at which its last packet ends, for interleaving the streams.
struct TimedPage
{
	double Time;
	std::string Bytes;
};

// A Vorbis stream being written: its header pages apart from its data pages.
struct VorbisWriter
{
	vorbis_info Info;
	vorbis_comment Comment;
	vorbis_dsp_state Dsp;
	vorbis_block Block;
	ogg_stream_state Stream;
	std::string FirstPage;    // the beginning-of-stream page: the first header alone
	std::string HeaderPages;  // the other two headers
	std::vector<TimedPage> Pages;

	// On failure Info is already cleared and nothing else was set up, so Close must follow only a
	// successful Open.
	bool Open(const Pcm &pcm, float quality, int serial)
	{
		vorbis_info_init(&Info);
		if (vorbis_encode_init_vbr(&Info, pcm.Channels, pcm.Rate, quality) != 0) {
			vorbis_info_clear(&Info);
			return false;
		}
		vorbis_comment_init(&Comment);
		vorbis_analysis_init(&Dsp, &Info);
		vorbis_block_init(&Dsp, &Block);
		ogg_stream_init(&Stream, serial);
		ogg_packet id, comment, code;
		vorbis_analysis_headerout(&Dsp, &Comment, &id, &comment, &code);
		ogg_page page;
		ogg_stream_packetin(&Stream, &id);
		// Flushing forces a page out even when it is not full, which keeps the identification
		// header alone on its page, as Vorbis in Ogg requires.
		while (ogg_stream_flush(&Stream, &page)) {
			FirstPage += PageBytes(page);
		}
		ogg_stream_packetin(&Stream, &comment);
		ogg_stream_packetin(&Stream, &code);
		while (ogg_stream_flush(&Stream, &page)) {
			HeaderPages += PageBytes(page);
		}
		return true;
	}

	// Moves every block the encoder has ready through analysis and bitrate management into the
	// stream. Only pages that ogg considers full come out here; the remainder waits for the flush
	// at the end of Write.
	void Drain()
	{
		ogg_packet packet;
		ogg_page page;
		while (vorbis_analysis_blockout(&Dsp, &Block) == 1) {
			vorbis_analysis(&Block, nullptr);
			vorbis_bitrate_addblock(&Block);
			while (vorbis_bitrate_flushpacket(&Dsp, &packet)) {
				ogg_stream_packetin(&Stream, &packet);
				while (ogg_stream_pageout(&Stream, &page)) {
					Pages.push_back({vorbis_granule_time(&Dsp, ogg_page_granulepos(&page)), PageBytes(page)});
				}
			}
		}
	}

	void Write(const Pcm &pcm)
	{
		// A frame is one value per channel, and an incomplete last frame is dropped: 5 values in 2
		// channels give 2 frames.
		const int frames = int(pcm.Values.size()) / pcm.Channels;
		constexpr int Piece = 1024;
		for (int at = 0; at < frames; at += Piece) {
			const int n = std::min(Piece, frames - at);
			float **buffer = vorbis_analysis_buffer(&Dsp, n);
			for (int i = 0; i < n; ++i) {
				for (int c = 0; c < pcm.Channels; ++c) {
					// Interleaved integers become one float array per channel, so -32768 maps to
					// -1.0 and 16384 to 0.5.
					buffer[c][i] = pcm.Values[size_t(at + i) * pcm.Channels + c] / 32768.f;
				}
			}
			vorbis_analysis_wrote(&Dsp, n);
			Drain();
		}
		// Zero samples mark the end of the sound, which lets the encoder release its last blocks
		// and flag the final packet.
		vorbis_analysis_wrote(&Dsp, 0);
		Drain();
		ogg_page page;
		while (ogg_stream_flush(&Stream, &page)) {
			Pages.push_back({vorbis_granule_time(&Dsp, ogg_page_granulepos(&page)), PageBytes(page)});
		}
	}

	// Releases in the reverse order of Open, since the block refers to Dsp and Dsp to Info.
	void Close()
	{
		ogg_stream_clear(&Stream);
		vorbis_block_clear(&Block);
		vorbis_dsp_clear(&Dsp);
		vorbis_comment_clear(&Comment);
		vorbis_info_clear(&Info);
	}
};

uint8_t Clamp(double v)
{
	return uint8_t(std::clamp(int(v + 0.5), 0, 255));
}

// ITU-R BT.601 in the video range (luma 16 .. 235), as Theora expects.
void ToYCbCr(const uint8_t *rgb, uint8_t &y, uint8_t &cb, uint8_t &cr)
{
	const double r = rgb[0], g = rgb[1], b = rgb[2];
	// White gives 16 + 219.859 * 255 / 256, which rounds to 235. The chroma weights each sum to
	// zero, so every grey has cb = cr = 128.
	y = Clamp(16 + (65.738 * r + 129.057 * g + 25.064 * b) / 256);
	cb = Clamp(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256);
	cr = Clamp(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256);
}

} // namespace

std::string EncodeVorbis(const Pcm &pcm, float quality)
{
	if (pcm.Channels < 1 || pcm.Rate < 1) {
		return {};
	}
	VorbisWriter writer;
	if (!writer.Open(pcm, quality, 1)) {
		return {};
	}
	writer.Write(pcm);
	std::string out = writer.FirstPage + writer.HeaderPages;
	for (const TimedPage &page : writer.Pages) {
		out += page.Bytes;
	}
	writer.Close();
	return out;
}

// The first picture's size is used for all of them, so each must hold at least that width x height
// x 3 bytes.
std::string EncodeMovie(const std::vector<Picture> &pictures, const MovieFormat &format, const Pcm *track,
                        float audioQuality)
{
	if (pictures.empty() || pictures[0].Width <= 0 || pictures[0].Height <= 0) {
		return {};
	}
	const int w = pictures[0].Width;
	const int h = pictures[0].Height;
	// Clearing the lowest bit rounds an odd offset down (5 becomes 4), so the picture starts on a
	// whole chroma sample.
	const int px = format.PictureX & ~1;
	const int py = format.PictureY & ~1;

	th_info info;
	th_info_init(&info);
	// With px = 4 and w = 100, 104 is rounded up to 112, the next multiple of 16.
	info.frame_width = uint32_t((px + w + 15) & ~15);
	info.frame_height = uint32_t((py + h + 15) & ~15);
	info.pic_width = uint32_t(w);
	info.pic_height = uint32_t(h);
	info.pic_x = uint32_t(px);
	info.pic_y = uint32_t(py);
	info.fps_numerator = uint32_t(format.FpsNumerator);
	info.fps_denominator = uint32_t(format.FpsDenominator);
	info.aspect_numerator = 1;
	info.aspect_denominator = 1;
	info.colorspace = TH_CS_UNSPECIFIED;
	info.pixel_fmt = TH_PF_420;
	info.quality = format.Quality;
	info.keyframe_granule_shift = 6;
	th_enc_ctx *encoder = th_encode_alloc(&info);
	if (!encoder) {
		th_info_clear(&info);
		return {};
	}

	VorbisWriter audio;
	// The serial must differ from the video stream's 1, as it tells the streams apart. If Open
	// fails, the movie is written without sound.
	const bool withAudio = track && track->Channels > 0 && audio.Open(*track, audioQuality, 2);

	ogg_stream_state video;
	ogg_stream_init(&video, 1);
	th_comment comment;
	th_comment_init(&comment);
	std::string videoFirst, videoHeaders;
	ogg_packet packet;
	ogg_page page;
	bool first = true;
	// Theora needs all its header packets taken before the first frame goes in.
	while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
		ogg_stream_packetin(&video, &packet);
		while (ogg_stream_flush(&video, &page)) {
			(first ? videoFirst : videoHeaders) += PageBytes(page);
		}
		first = false;
	}

	// The planes of one frame, filled with the border colour around the picture.
	const int fw = int(info.frame_width);
	const int fh = int(info.frame_height);
	std::vector<uint8_t> planeY(size_t(fw) * fh), planeCb(size_t(fw / 2) * (fh / 2)), planeCr(planeCb.size());
	std::vector<TimedPage> videoPages;
	for (size_t n = 0; n < pictures.size(); ++n) {
		const Picture &picture = pictures[n];
		uint8_t by, bcb, bcr;
		ToYCbCr(format.Border, by, bcb, bcr);
		std::fill(planeY.begin(), planeY.end(), by);
		std::fill(planeCb.begin(), planeCb.end(), bcb);
		std::fill(planeCr.begin(), planeCr.end(), bcr);
		std::vector<int> sumCb(planeCb.size()), sumCr(planeCr.size()), count(planeCb.size());
		for (int y = 0; y < h; ++y) {
			for (int x = 0; x < w; ++x) {
				uint8_t Y, Cb, Cr;
				ToYCbCr(&picture.Rgb[(size_t(y) * w + x) * 3], Y, Cb, Cr);
				planeY[size_t(py + y) * fw + px + x] = Y;
				// Four luma pixels share one chroma sample, whose values are summed here and
				// averaged below.
				const size_t c = size_t((py + y) / 2) * (fw / 2) + (px + x) / 2;
				sumCb[c] += Cb;
				sumCr[c] += Cr;
				++count[c];
			}
		}
		for (size_t c = 0; c < count.size(); ++c) {
			// Samples without picture pixels keep the border colour. At an odd picture edge fewer
			// than four pixels count, hence the division by the actual count.
			if (count[c]) {
				planeCb[c] = uint8_t(sumCb[c] / count[c]);
				planeCr[c] = uint8_t(sumCr[c] / count[c]);
			}
		}
		th_ycbcr_buffer buffer;
		buffer[0] = {fw, fh, fw, planeY.data()};
		buffer[1] = {fw / 2, fh / 2, fw / 2, planeCb.data()};
		buffer[2] = {fw / 2, fh / 2, fw / 2, planeCr.data()};
		th_encode_ycbcr_in(encoder, buffer);
		// Passing 1 with the final picture marks its packet as the end of the stream.
		const int last = n + 1 == pictures.size() ? 1 : 0;
		while (th_encode_packetout(encoder, last, &packet) > 0) {
			ogg_stream_packetin(&video, &packet);
			while (ogg_stream_pageout(&video, &page)) {
				videoPages.push_back({th_granule_time(encoder, ogg_page_granulepos(&page)), PageBytes(page)});
			}
		}
	}
	while (ogg_stream_flush(&video, &page)) {
		videoPages.push_back({th_granule_time(encoder, ogg_page_granulepos(&page)), PageBytes(page)});
	}

	// Beginning-of-stream pages first, then the other headers, then the data of both
	// streams in the order of time.
	std::string out = videoFirst;
	if (withAudio) {
		audio.Write(*track);
		out += audio.FirstPage;
	}
	out += videoHeaders;
	if (withAudio) {
		out += audio.HeaderPages;
	}
	size_t a = 0, v = 0;
	const std::vector<TimedPage> none;
	const std::vector<TimedPage> &audioPages = withAudio ? audio.Pages : none;
	while (a < audioPages.size() || v < videoPages.size()) {
		// On equal times video goes first; once one list runs out, the other supplies the rest.
		const bool takeVideo =
			a >= audioPages.size() || (v < videoPages.size() && videoPages[v].Time <= audioPages[a].Time);
		out += takeVideo ? videoPages[v++].Bytes : audioPages[a++].Bytes;
	}

	if (withAudio) {
		audio.Close();
	}
	ogg_stream_clear(&video);
	th_comment_clear(&comment);
	th_encode_free(encoder);
	th_info_clear(&info);
	return out;
}

} // namespace media
