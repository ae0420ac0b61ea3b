// Encodes the raw sound and pictures that tools/make-demo-sounds.py synthesises:
//
//   tarvenoth-encode vorbis IN.raw CHANNELS RATE QUALITY OUT.ogg
//   tarvenoth-encode movie FRAMES.rgb WIDTH HEIGHT FPS OUT.ogv [SOUND.raw CHANNELS RATE]
//
// Raw sound is interleaved signed 16-bit little-endian PCM; raw pictures are WIDTH x HEIGHT
// pixels of red, green and blue bytes, one picture after the other.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "media_encode.h"

namespace {

std::string ReadAll(const char *path)
{
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteAll(const char *path, const std::string &bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(bytes.data(), std::streamsize(bytes.size()));
	return bool(out);
}

media::Pcm ReadPcm(const char *path, int channels, int rate)
{
	const std::string raw = ReadAll(path);
	media::Pcm pcm;
	pcm.Channels = channels;
	pcm.Rate = rate;
	pcm.Values.resize(raw.size() / 2);
	for (size_t i = 0; i < pcm.Values.size(); ++i) {
		pcm.Values[i] = int16_t(uint8_t(raw[2 * i]) | uint8_t(raw[2 * i + 1]) << 8);
	}
	return pcm;
}

int Usage()
{
	fprintf(stderr, "usage: tarvenoth-encode vorbis IN.raw CHANNELS RATE QUALITY OUT.ogg\n"
	                "       tarvenoth-encode movie FRAMES.rgb WIDTH HEIGHT FPS OUT.ogv [SOUND.raw CHANNELS RATE]\n");
	return 2;
}

} // namespace

int main(int argc, char **argv)
{
	if (argc == 7 && std::string(argv[1]) == "vorbis") {
		const media::Pcm pcm = ReadPcm(argv[2], atoi(argv[3]), atoi(argv[4]));
		const std::string ogg = media::EncodeVorbis(pcm, float(atof(argv[5])));
		if (ogg.empty() || !WriteAll(argv[6], ogg)) {
			fprintf(stderr, "tarvenoth-encode: cannot encode %s\n", argv[2]);
			return 1;
		}
		return 0;
	}
	if ((argc == 7 || argc == 10) && std::string(argv[1]) == "movie") {
		const std::string raw = ReadAll(argv[2]);
		const int w = atoi(argv[3]);
		const int h = atoi(argv[4]);
		const size_t size = size_t(w) * h * 3;
		if (w <= 0 || h <= 0 || raw.size() < size) {
			return Usage();
		}
		std::vector<media::Picture> pictures;
		for (size_t at = 0; at + size <= raw.size(); at += size) {
			media::Picture p;
			p.Width = w;
			p.Height = h;
			p.Rgb.assign(raw.begin() + long(at), raw.begin() + long(at + size));
			pictures.push_back(std::move(p));
		}
		media::MovieFormat format;
		format.FpsNumerator = atoi(argv[5]);
		media::Pcm track;
		if (argc == 10) {
			track = ReadPcm(argv[7], atoi(argv[8]), atoi(argv[9]));
		}
		const std::string ogv = media::EncodeMovie(pictures, format, argc == 10 ? &track : nullptr);
		if (ogv.empty() || !WriteAll(argv[6], ogv)) {
			fprintf(stderr, "tarvenoth-encode: cannot encode %s\n", argv[2]);
			return 1;
		}
		return 0;
	}
	return Usage();
}
