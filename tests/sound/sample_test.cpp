// Reading sound files: RIFF WAVE in memory and streamed, Ogg Vorbis in memory and streamed,
// and broken or hostile files, each refused with a message or read as far as it holds.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <ogg/ogg.h>

#include "media_encode.h"
#include "sound/ogg.h"
#include "sound/sample.h"
#include "sound_fixture.h"
#include "support/test_support.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/tarvenoth.h"

namespace {

using namespace sound_test;
using testing_support::TempDir;
using testing_support::WriteFile;

// Everything a sample gives through Read, in pieces of the size asked for.
std::string ReadAll(CSample &sample, int piece = 5000)
{
	std::string out;
	std::vector<char> buffer(size_t(piece) + 16);
	for (;;) {
		const int n = sample.Read(buffer.data(), piece);
		EXPECT_LE(n, piece);
		if (n <= 0) {
			break;
		}
		out.append(buffer.data(), size_t(n));
	}
	return out;
}

std::string InMemory(const CSample &sample)
{
	return std::string(reinterpret_cast<const char *>(sample.Buffer + sample.Pos), size_t(sample.Len));
}

media::Pcm Tone(int channels, int rate, int frames)
{
	media::Pcm pcm;
	pcm.Channels = channels;
	pcm.Rate = rate;
	for (int i = 0; i < frames; ++i) {
		for (int c = 0; c < channels; ++c) {
			pcm.Values.push_back(int16_t(8000 * std::sin(i * (0.05 + 0.02 * c))));
		}
	}
	return pcm;
}

class SampleTest : public ::testing::Test
{
protected:
	std::string Write(const std::string &name, const std::string &bytes)
	{
		const std::string path = dir / name;
		WriteFile(path, bytes);
		return path;
	}
	// Loads with the loader and returns what it printed on the standard output.
	std::string LoadWavPrinting(const std::string &path, std::unique_ptr<CSample> &sample, int flags = 0)
	{
		testing::internal::CaptureStdout();
		sample.reset(LoadWav(path, flags));
		return testing::internal::GetCapturedStdout();
	}
	TempDir dir;
};

TEST_F(SampleTest, WavOfEveryChannelCountSizeAndRateLoadsWithItsFormat)
{
	for (int channels : {1, 2}) {
		for (int bits : {8, 16}) {
			for (uint32_t rate : {11025u, 22050u, 44100u, 48000u}) {
				SCOPED_TRACE(testing::Message() << channels << " channels " << bits << " bits " << rate << " Hz");
				std::string data;
				for (int i = 0; i < 10 * channels * bits / 8; ++i) {
					data += char(i * 7);
				}
				const std::string path = Write("a.wav", Riff(Chunk("fmt ", Format(channels, rate, bits)) + Chunk("data", data)));
				std::unique_ptr<CSample> sample(LoadWav(path, 0));
				ASSERT_TRUE(sample);
				EXPECT_EQ(channels, sample->Channels);
				EXPECT_EQ(bits, sample->SampleSize);
				EXPECT_EQ(int(rate), sample->Frequency);
				EXPECT_EQ(data, InMemory(*sample));
			}
		}
	}
}

TEST_F(SampleTest, WavIsReadAsRiffChunksFromAnyPlaceWithTheirPadBytes)
{
	// A chunk before the format, an odd-length chunk between two data chunks, an odd data
	// chunk: the pad bytes are skipped and the data parts joined in order.
	const std::string chunks = Chunk("JUNK", "xyz") + Chunk("fmt ", Format(1, 22050, 8)) + Chunk("data", "abc") +
	                           Chunk("LIST", "INFOisft") + Chunk("note", "q") + Chunk("data", "defg");
	const std::string path = Write("riff.wav", Riff(chunks));
	std::unique_ptr<CSample> sample(LoadWav(path, 0));
	ASSERT_TRUE(sample);
	EXPECT_EQ("abcdefg", InMemory(*sample));

	std::unique_ptr<CSample> stream(LoadWav(path, SampleStream));
	ASSERT_TRUE(stream);
	EXPECT_EQ("abcdefg", ReadAll(*stream, 3));
}

TEST_F(SampleTest, WavFormatOfEighteenBytesLoadsAndTwentyIsRefused)
{
	const std::string data = Chunk("data", "abcd");
	std::unique_ptr<CSample> sample;
	LoadWavPrinting(Write("18.wav", Riff(Chunk("fmt ", Format(2, 44100, 16) + Le16(0)) + data)), sample);
	EXPECT_TRUE(sample);
	const std::string out = LoadWavPrinting(Write("20.wav", Riff(Chunk("fmt ", Format(2, 44100, 16) + Le32(0)) + data)), sample);
	EXPECT_FALSE(sample);
	EXPECT_EQ("Wrong length 20 (not 16)\n", out);
}

TEST_F(SampleTest, BrokenWavHeadersAreRefusedWithTheirReason)
{
	struct Case
	{
		const char *name;
		std::string bytes;
		std::string message;
	};
	const std::string data = Chunk("data", "abcd");
	const std::vector<Case> cases = {
		{"wrong form", "RIFF" + Le32(20) + "AVI " + Chunk("fmt ", Format(1, 8000, 8)), "Wrong magic 20495641 (not 45564157)\n"},
		{"data before format", Riff(data + Chunk("fmt ", Format(1, 8000, 8))), "Wrong magic 61746164 (not 20746d66)\n"},
		{"no format", Riff(Chunk("LIST", "ab")), "No format chunk in"},
		{"compressed", Riff(Chunk("fmt ", Format(1, 8000, 8, -1, 2)) + data), "Unsupported encoding 2\n"},
		{"three channels", Riff(Chunk("fmt ", Format(3, 8000, 8)) + data), "Unsupported channels 3\n"},
		{"block align 3", Riff(Chunk("fmt ", Format(1, 8000, 8, 3)) + data), "Unsupported sample size 3\n"},
		{"12 bits", Riff(Chunk("fmt ", Format(1, 8000, 12, 2)) + data), "Unsupported bits per sample 12\n"},
		// Two channels of 16 bits in one byte a frame would give values of no size.
		{"block align against bits", Riff(Chunk("fmt ", Format(2, 8000, 16, 1)) + data), "Block align 1 does not match"},
		{"rate 0", Riff(Chunk("fmt ", Format(1, 0, 8)) + data), "Unsupported sample rate 0\n"},
		{"truncated format", Riff("fmt " + Le32(16) + "\x01"), "Truncated format chunk"},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		std::unique_ptr<CSample> sample;
		const std::string out = LoadWavPrinting(Write("bad.wav", c.bytes), sample);
		EXPECT_FALSE(sample);
		EXPECT_EQ(0u, out.find(c.message)) << out;
		const std::string streamOut = LoadWavPrinting(Write("bad.wav", c.bytes), sample, SampleStream);
		EXPECT_FALSE(sample);
	}
}

TEST_F(SampleTest, AWavThatDeclaresMoreThanItHoldsGivesWhatItHolds)
{
	// A data chunk that claims four gigabytes holds eleven bytes; a frame of 16-bit stereo
	// is four, so two whole frames remain.
	const std::string bytes = Riff(Chunk("fmt ", Format(2, 44100, 16)) + "data" + Le32(0xfffffff0u) + "0123456789a");
	const std::string path = Write("long.wav", bytes);
	std::unique_ptr<CSample> sample(LoadWav(path, 0));
	ASSERT_TRUE(sample);
	EXPECT_EQ("01234567", InMemory(*sample));
	std::unique_ptr<CSample> stream(LoadWav(path, SampleStream));
	ASSERT_TRUE(stream);
	EXPECT_EQ("0123456789a", ReadAll(*stream));

	// Cut short anywhere, a file is refused while its format is incomplete, and gives the
	// data it still holds after that (none before the data chunk's header is whole).
	const std::string good = Riff(Chunk("fmt ", Format(1, 8000, 8)) + Chunk("data", "abcdef"));
	for (size_t cut = 0; cut <= good.size(); ++cut) {
		SCOPED_TRACE(cut);
		testing::internal::CaptureStdout();
		std::unique_ptr<CSample> s(LoadWav(Write("cut.wav", good.substr(0, cut)), 0));
		testing::internal::GetCapturedStdout();
		if (cut < 36) {
			EXPECT_FALSE(s);
		} else {
			ASSERT_TRUE(s);
			EXPECT_EQ(std::string("abcdef").substr(0, cut > 44 ? cut - 44 : 0), InMemory(*s));
			// Reading gives the same, also a sound of no bytes at all (which has no buffer).
			const std::string held = InMemory(*s);
			EXPECT_EQ(held, ReadAll(*s));
		}
	}
}

TEST_F(SampleTest, AStreamGivesAtMostWhatIsAskedAndTheSameBytesAsTheWholeFile)
{
	std::string data;
	for (int i = 0; i < 200000; ++i) {
		data += char((i * 31) >> 3);
	}
	const std::string path = Write("big.wav", Riff(Chunk("fmt ", Format(2, 44100, 16)) + Chunk("data", data)));
	std::unique_ptr<CSample> stream(LoadWav(path, SampleStream));
	ASSERT_TRUE(stream);
	std::vector<char> buffer(200000);
	// A request larger than the window gives what is buffered, and no more than asked.
	const int first = stream->Read(buffer.data(), int(buffer.size()));
	EXPECT_GE(first, SampleStreamFill);
	EXPECT_LE(first, SampleStreamWindow);
	EXPECT_EQ(data.substr(0, size_t(first)), std::string(buffer.data(), size_t(first)));
	const std::string rest = ReadAll(*stream, 7777);
	EXPECT_EQ(data, std::string(buffer.data(), size_t(first)) + rest);
}

TEST_F(SampleTest, NeitherRiffNorOggFailsBothLoadersWithOneMessage)
{
	Write("notes.ogg", "These are notes, not a sound.\n");
	const std::string previous = DataPath;
	DataPath = dir.path();
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	CSample *sample = LoadSample("notes.ogg");
	const std::string out = testing::internal::GetCapturedStdout();
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_EQ(nullptr, sample);
	EXPECT_EQ("", out);
	EXPECT_EQ("Can't load the sound `notes.ogg'\n", err);
	DataPath = previous;
}

// ---------------------------------------------------------------------------------------
// Ogg Vorbis

TEST_F(SampleTest, VorbisInMemoryHoldsExactlyWhatItsStreamGives)
{
	for (int channels : {1, 2}) {
		for (int rate : {22050, 44100, 48000}) {
			SCOPED_TRACE(testing::Message() << channels << " channels " << rate << " Hz");
			const std::string path = Write("tone.ogg", media::EncodeVorbis(Tone(channels, rate, rate / 4)));
			std::unique_ptr<CSample> whole(LoadVorbis(path, 0));
			std::unique_ptr<CSample> stream(LoadVorbis(path, SampleStream));
			ASSERT_TRUE(whole);
			ASSERT_TRUE(stream);
			for (CSample *s : {whole.get(), stream.get()}) {
				EXPECT_EQ(channels, s->Channels);
				EXPECT_EQ(16, s->SampleSize);
				EXPECT_EQ(rate, s->Frequency);
			}
			const std::string streamed = ReadAll(*stream, 3000);
			EXPECT_EQ(size_t(rate / 4) * channels * 2, streamed.size());
			EXPECT_EQ(streamed, InMemory(*whole));
		}
	}
}

// The pages of an Ogg file, so that a test can change one and seal it again.
struct OggPages
{
	std::vector<std::string> Headers, Bodies;

	explicit OggPages(const std::string &bytes)
	{
		ogg_sync_state sync;
		ogg_sync_init(&sync);
		char *buffer = ogg_sync_buffer(&sync, long(bytes.size()));
		memcpy(buffer, bytes.data(), bytes.size());
		ogg_sync_wrote(&sync, long(bytes.size()));
		ogg_page page;
		while (ogg_sync_pageout(&sync, &page) == 1) {
			Headers.emplace_back(reinterpret_cast<char *>(page.header), size_t(page.header_len));
			Bodies.emplace_back(reinterpret_cast<char *>(page.body), size_t(page.body_len));
		}
		ogg_sync_clear(&sync);
	}
	// Rewrites the page's checksum after a change.
	void Seal(size_t i)
	{
		ogg_page page;
		page.header = reinterpret_cast<unsigned char *>(&Headers[i][0]);
		page.header_len = long(Headers[i].size());
		page.body = reinterpret_cast<unsigned char *>(&Bodies[i][0]);
		page.body_len = long(Bodies[i].size());
		ogg_page_checksum_set(&page);
	}
	std::string Bytes(size_t pages) const
	{
		std::string out;
		for (size_t i = 0; i < pages && i < Headers.size(); ++i) {
			out += Headers[i] + Bodies[i];
		}
		return out;
	}
};

TEST_F(SampleTest, HostileVorbisFilesLoadWhatTheyHoldOrFailWithoutACrash)
{
	const std::string good = media::EncodeVorbis(Tone(2, 44100, 150000));
	std::unique_ptr<CSample> reference(LoadVorbis(Write("good.ogg", good), 0));
	ASSERT_TRUE(reference);
	const std::string decoded = InMemory(*reference);

	OggPages pages(good);
	ASSERT_GE(pages.Headers.size(), 4u);
	const size_t last = pages.Headers.size() - 1;

	// The last page announces an enormous length, or a negative one: the decoded data
	// decides the length, and nothing of that size is taken.
	for (uint64_t granule : {uint64_t(1) << 61, ~uint64_t(0) - 5}) {
		OggPages changed = pages;
		for (int b = 0; b < 8; ++b) {
			changed.Headers[last][6 + b] = char((granule >> (8 * b)) & 0xff);
		}
		changed.Seal(last);
		std::unique_ptr<CSample> s(LoadVorbis(Write("granule.ogg", changed.Bytes(last + 1)), 0));
		ASSERT_TRUE(s);
		// The last block is trimmed by the granule, so it may come out a little longer or
		// shorter; the rest is the same sound.
		EXPECT_NEAR(double(decoded.size()), double(s->Len), 16384);
		const size_t common = std::min(decoded.size(), size_t(s->Len)) - 16384;
		EXPECT_EQ(decoded.substr(0, common), InMemory(*s).substr(0, common));
	}

	// Without its last page there is no end-of-stream page to find: what is there loads.
	{
		std::unique_ptr<CSample> s(LoadVorbis(Write("noend.ogg", pages.Bytes(last)), 0));
		ASSERT_TRUE(s);
		EXPECT_LT(s->Len, int(decoded.size()));
		EXPECT_EQ(decoded.substr(0, size_t(s->Len)), InMemory(*s));
	}

	// Cut inside its headers, or a page spoilt there, the file is no sound.
	for (size_t cut : {size_t(4), size_t(30), pages.Headers[0].size() + pages.Bodies[0].size() + 10}) {
		SCOPED_TRACE(cut);
		EXPECT_EQ(nullptr, LoadVorbis(Write("cut.ogg", good.substr(0, cut)), 0));
		EXPECT_EQ(nullptr, LoadVorbis(Write("cut.ogg", good.substr(0, cut)), SampleStream));
	}
	std::string spoilt = good;
	spoilt[pages.Headers[0].size() + 3] ^= 0x55;
	EXPECT_EQ(nullptr, LoadVorbis(Write("spoilt.ogg", spoilt), 0));
	// Not Ogg at all.
	EXPECT_EQ(nullptr, LoadVorbis(Write("text.ogg", "OggS is how this text begins, and nothing more.\n"), 0));
}

TEST_F(SampleTest, AStreamOfMoreThanTwoChannelsStaysInsideItsWindow)
{
	// Three channels: a packet's frames no longer fit the free part of the window at once.
	const std::string path = Write("three.ogg", media::EncodeVorbis(Tone(3, 44100, 20000)));
	std::unique_ptr<CSample> stream(LoadVorbis(path, SampleStream));
	ASSERT_TRUE(stream);
	EXPECT_EQ(3, stream->Channels);
	EXPECT_EQ(size_t(20000) * 3 * 2, ReadAll(*stream, 60000).size());
}

TEST_F(SampleTest, OggHeadersFindTheoraAndVorbisStreams)
{
	media::Picture picture;
	picture.Width = 32;
	picture.Height = 16;
	picture.Rgb.assign(32 * 16 * 3, 90);
	const media::Pcm track = Tone(2, 44100, 4410);
	struct Case
	{
		const char *name;
		std::string bytes;
		int result, flags;
	};
	const Case cases[] = {
		{"movie with sound", media::EncodeMovie({picture, picture}, {}, &track), 0, OggHasTheora | OggHasVorbis},
		{"silent movie", media::EncodeMovie({picture, picture}, {}), 0, OggHasTheora},
		{"sound", media::EncodeVorbis(track), 0, OggHasVorbis},
		{"not Ogg", "RIFF....WAVE", -1, 0},
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		CFile file;
		ASSERT_EQ(0, file.open(Write("x.ogg", c.bytes).c_str(), CL_OPEN_READ));
		OggData data{};
		EXPECT_EQ(c.result, OggInit(&file, &data));
		EXPECT_EQ(c.flags, data.Flags);
		OggFree(&data);
		OggFree(&data);
		file.close();
	}
	// A movie without a sound track is no Vorbis sample, and says nothing of it.
	testing::internal::CaptureStderr();
	EXPECT_EQ(nullptr, LoadVorbis(Write("silent.ogv", cases[1].bytes), 0));
	EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

} // namespace
