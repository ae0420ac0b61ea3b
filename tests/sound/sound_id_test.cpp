// Sound ids: made and looked up by name from Lua, the sample an id picks (groups and the
// two-group rotation of the selected voice), volume and stereo from the view, the names of
// unit types and animations resolved at a game's start, and sound files played for a script.

#include <gtest/gtest.h>

#include <set>

#include "game/missile.h"
#include "sound_lua_fixture.h"
#include "ui/widgets.h"
#include "unit/animation.h"
#include "unit/unit.h"
#include "unit/unittype.h"
#include "video/video.h"

namespace {

using namespace sound_test;

class SoundIdTest : public SoundLuaTest
{
};

// A sound of its own samples (stand-ins: they are compared, not played).
CSound *Group(std::vector<CSample *> samples)
{
	CSound *sound = new CSound;
	sound->Number = samples.size() < 2 ? 0 : uint8_t(samples.size());
	sound->Samples = std::move(samples);
	return sound;
}

TEST_F(SoundIdTest, TheSelectedVoiceRotatesThreePicksOfTheFirstGroupThenTheSecondInOrder)
{
	CSample *a = MakeSample(2, 16, 44100, Bytes16({1, 1}));
	CSample *b0 = MakeSample(2, 16, 44100, Bytes16({2, 2}));
	CSample *b1 = MakeSample(2, 16, 44100, Bytes16({3, 3}));
	CSound *first = Group({a});
	CSound *second = Group({b0, b1});
	CSound *both = CreateTwoGroupSound(first, second);
	CUnitType type;
	CUnit unit, other;
	unit.Type = other.Type = &type;
	unit.Slot = 4;
	other.Slot = 5;

	const std::vector<CSample *> expected = {a, a, a, b0, b1, a, a, a, b0};
	std::vector<CSample *> picked;
	for (size_t i = 0; i < expected.size(); ++i) {
		picked.push_back(ChooseSample(both, true, &unit));
	}
	EXPECT_EQ(expected, picked);

	// Another unit starts over; coming back starts over again.
	EXPECT_EQ(a, ChooseSample(both, true, &other));
	EXPECT_EQ(a, ChooseSample(both, true, &unit));
	EXPECT_EQ(a, ChooseSample(both, true, &unit));
	EXPECT_EQ(a, ChooseSample(both, true, &unit));
	EXPECT_EQ(b0, ChooseSample(both, true, &unit));

	// Through the voice: the unit type's selected sound, with the rotation.
	type.Sound.Selected.Sound = both;
	ChooseSample(both, true, &other);
	std::vector<CSample *> heard;
	for (int i = 0; i < 4; ++i) {
		PlayUnitVoice(unit, VoiceSelected);
		heard.push_back(Channels[0].Sample);
		StopAllChannels();
	}
	EXPECT_EQ((std::vector<CSample *>{a, a, a, b0}), heard);

	delete both;
	delete first;
	delete second;
}

TEST_F(SoundIdTest, AGroupPicksBySampleNumberFrameCounterModuloItsSize)
{
	for (const char *name : {"g0.wav", "g1.wav", "g2.wav"}) {
		File(name, WavFile(100));
	}
	Eval("group = MakeSound('drums', {'g0.wav', 'g1.wav', 'g2.wav'})");
	CSound *drums = SoundIdMap["drums"];
	ASSERT_TRUE(drums);
	ASSERT_EQ(3, drums->Number);
	const uint32_t saved = FrameCounter;
	for (uint32_t frame : {7u, 8u, 9u}) {
		FrameCounter = frame;
		Eval("PlaySound(group)");
		EXPECT_NE(-1, ChannelOf(drums->Samples[frame % 3])) << "frame " << frame;
		StopAllChannels();
	}
	FrameCounter = saved;
}

TEST_F(SoundIdTest, VolumeFallsWithDistanceByTheRangeAndStaysFullWithinTheViewPoint)
{
	ViewPointOffset = 10;
	DistanceSilent = 60;
	struct Case
	{
		bool isVolume;
		int value;
		int range;
		int expected;
	};
	const Case cases[] = {
		{true, 100, 254, 100},
		{true, 300, 0, 255},
		{false, 10, 254, 255},      // within the view point
		{false, 69, 254, 4},        // one field short of silence: just above 0
		{false, 70, 254, 0},        // DistanceSilent beyond the view point
		{false, 500, 255, 255},     // range 255 never fades
		{false, 11, 0, 0},
		{false, 40, 127, 0},        // half the range fades at half the distance
		{false, 25, 127, 127},
		{false, 65536 + 5, 254, 255}, // the distance is taken in 16 bits
	};
	for (const Case &c : cases) {
		EXPECT_EQ(c.expected, int(CalculateVolume(c.isVolume, c.value, uint8_t(c.range))))
			<< (c.isVolume ? "volume " : "distance ") << c.value << " range " << c.range;
	}
}

TEST_F(SoundIdTest, TheMapAreaSetsTheDistancesOfAGame)
{
	UI.MapArea.X = 0;
	UI.MapArea.Y = 16;
	UI.MapArea.EndX = 639;
	UI.MapArea.EndY = 495;
	DistanceSilent = 7;
	InitGameSounds();
	EXPECT_EQ(60, DistanceSilent); // 3 x 20 fields
	EXPECT_EQ(10, ViewPointOffset);
	// A script's own range holds once the game has started.
	Eval("SetGlobalSoundRange(25)");
	EXPECT_EQ(25, DistanceSilent);
	Eval("SetGlobalSoundRange(0)");
	EXPECT_EQ(25, DistanceSilent);
	// The engine's sounds were looked up by their names.
	EXPECT_TRUE(SoundIdMap.count("click"));
	EXPECT_TRUE(SoundIdMap.count("placement error"));
	EXPECT_FALSE(SoundIdMap.count("")); // the chat sound has no name
}

TEST_F(SoundIdTest, StereoFollowsTheUnitAcrossTheSelectedViewport)
{
	CViewport vp;
	vp.MapX = 10;
	vp.MapWidth = 20;
	UI.SelectedViewport = &vp;
	CUnitType type;
	type.TileWidth = 2;
	CUnit unit;
	unit.Type = &type;
	struct Case
	{
		int x, ix, expected;
	};
	const Case cases[] = {
		{10, 0, -128 + 32 * 256 / 608},  // its centre one field inside the left edge
		{19, 0, 10 * 32 * 256 / 608 - 128},
		{19, 8, 328 * 256 / 608 - 128},  // the pixel offset while moving counts
		{0, 0, -128},                    // left of the view
		{40, 0, 127},                    // right of the view
	};
	for (const Case &c : cases) {
		unit.X = c.x;
		unit.IX = int8_t(c.ix);
		EXPECT_EQ(c.expected, CalculateStereo(unit)) << "x " << c.x << " + " << c.ix;
	}
	// A view one field wide has no width to place anything in: the centre.
	vp.MapWidth = 1;
	EXPECT_EQ(0, CalculateStereo(unit));
	UI.SelectedViewport = nullptr;
	EXPECT_EQ(0, CalculateStereo(unit));
}

TEST_F(SoundIdTest, AUnitSoundTakesItsVolumeAndStereoFromTheView)
{
	File("step.wav", WavFile(100));
	CSound *step = MakeSoundId("step", {"step.wav"});
	ASSERT_TRUE(step);
	CViewport vp;
	vp.MapX = 0;
	vp.MapY = 0;
	vp.MapWidth = 20;
	vp.MapHeight = 20;
	UI.SelectedViewport = &vp;
	ViewPointOffset = 5;
	DistanceSilent = 30;
	CUnitType type;
	type.TileWidth = type.TileHeight = 1;
	CUnit unit;
	unit.Type = &type;
	unit.X = 19;
	unit.Y = 10;
	PlayUnitSound(unit, step);
	const int c = ChannelOf(step->Samples[0]);
	ASSERT_NE(-1, c);
	// 9 fields from the centre (10, 10): 4 beyond the view point, of 30.
	EXPECT_EQ((30 * 254 - 4 * 254) * 254 / (30 * 254), int(Channels[c].Volume));
	EXPECT_EQ(127, int(Channels[c].Stereo));

	// A missile is placed by its sprite's centre: at the top left of the view, 14 fields
	// from its centre.
	StopAllChannels();
	MissileType arrow("missile-arrow");
	arrow.Width = 32;
	MissileNone missile;
	missile.Type = &arrow;
	PlayMissileSound(missile, step);
	const int m = ChannelOf(step->Samples[0]);
	ASSERT_NE(-1, m);
	EXPECT_EQ((30 - 9) * 254 / 30, int(Channels[m].Volume));
	EXPECT_EQ(16 * 256 / 608 - 128, int(Channels[m].Stereo));

	// A game sound is centred at the volume asked for.
	StopAllChannels();
	EXPECT_EQ(77, PlayGameSound(step, 77));
	EXPECT_EQ(0, int(Channels[ChannelOf(step->Samples[0])].Stereo));
	EXPECT_EQ(-1, PlayGameSound(nullptr, 77));
}

TEST_F(SoundIdTest, MakeSoundKeepsTheFirstIdOfANameAndRefusesEmptyAndOversizedGroups)
{
	File("a.wav", WavFile(10));
	Eval("first = MakeSound('beep', 'a.wav')");
	CSound *beep = SoundIdMap["beep"];
	ASSERT_TRUE(beep);
	ASSERT_EQ(0, beep->Number);
	testing::internal::CaptureStderr();
	Eval("again = MakeSound('beep', 'no such file.wav')");
	EXPECT_EQ("", testing::internal::GetCapturedStderr()); // nothing was loaded
	EXPECT_EQ(beep, SoundIdMap["beep"]);

	// The handle holds the whole pointer: the id plays its own sample.
	Eval("PlaySound(again)");
	EXPECT_NE(-1, ChannelOf(beep->Samples[0]));

	EXPECT_EQ("MakeSound: a sound has 1 to 255 files, not 0", ErrorOf("MakeSound('none', {})"));
	EXPECT_EQ("MakeSound: a sound has 1 to 255 files, not 256",
	          ErrorOf("local t = {} for i = 1, 256 do t[i] = 'a.wav' end MakeSound('many', t)"));
	EXPECT_EQ(0u, SoundIdMap.count("none") + SoundIdMap.count("many"));
	EXPECT_EQ("string or table expected", ErrorOf("MakeSound('x', true)"));
	EXPECT_EQ("incorrect argument", ErrorOf("MakeSound('x')"));

	// A file that cannot be loaded maps the name to nothing, which plays nothing; a later
	// MakeSound of the name may then succeed.
	testing::internal::CaptureStderr();
	Eval("broken = MakeSound('later', 'missing.wav')");
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Can't load the sound `missing.wav'"));
	EXPECT_TRUE(SoundIdMap.count("later"));
	EXPECT_EQ(nullptr, SoundIdMap["later"]);
	Eval("PlaySound(broken)");
	Eval("MakeSound('later', 'a.wav')");
	EXPECT_NE(nullptr, SoundIdMap["later"]);
}

TEST_F(SoundIdTest, SoundArgumentsAreHandlesOrNamesAndNothingElse)
{
	File("a.wav", WavFile(10));
	File("b.wav", WavFile(10));
	Eval("a = MakeSound('a', 'a.wav') b = MakeSound('b', 'b.wav')");
	EXPECT_EQ("CclGetSound: not a sound", ErrorOf("PlaySound(newproxy(true))"));
	EXPECT_EQ("CclGetSound: not a sound", ErrorOf("PlaySound(12)"));
	EXPECT_EQ("CclGetSound: not a sound", ErrorOf("PlaySound({})"));
	EXPECT_EQ("incorrect argument", ErrorOf("PlaySound()"));

	// Names work wherever a sound is read; unknown names give nothing.
	Eval("PlaySound('a')");
	EXPECT_NE(-1, ChannelOf(SoundIdMap["a"]->Samples[0]));
	EXPECT_EQ("true", Eval("return tostring(MapSound('alias', 'b') == 'b')"));
	EXPECT_EQ(SoundIdMap["b"], SoundIdMap["alias"]);
	Eval("nothing = SoundForName('never made')");
	EXPECT_TRUE(SoundIdMap.count("never made"));
	Eval("PlaySound(nothing)");

	EXPECT_EQ("true", Eval("return tostring(SetSoundRange(a, 300) == a)"));
	EXPECT_EQ(255, SoundIdMap["a"]->Range);
	Eval("SetSoundRange('b', -4)");
	EXPECT_EQ(0, SoundIdMap["b"]->Range);

	// Groups: a missing part maps the name to nothing.
	Eval("pair = MakeSoundGroup('pair', a, 'b') half = MakeSoundGroup('half', a, 'never made')");
	ASSERT_TRUE(SoundIdMap["pair"]);
	EXPECT_EQ(1, SoundIdMap["pair"]->Number);
	EXPECT_EQ(254, SoundIdMap["pair"]->Range);
	EXPECT_EQ(nullptr, SoundIdMap["half"]);
	EXPECT_EQ("incorrect argument", ErrorOf("MakeSoundGroup('x', a)"));
}

TEST_F(SoundIdTest, DefineGameSoundsTakesHandlesByTag)
{
	File("a.wav", WavFile(10));
	Eval("a = MakeSound('a', 'a.wav')");
	Eval("DefineGameSounds('click', a, 'placement-error', a, 'chat-message', a)");
	EXPECT_EQ(SoundIdMap["a"], GameSounds.Click.Sound);
	EXPECT_EQ(SoundIdMap["a"], GameSounds.PlacementError.Sound);
	EXPECT_EQ(SoundIdMap["a"], GameSounds.ChatMessage.Sound);
	EXPECT_EQ("click", GameSounds.Click.Name); // the name stays
	EXPECT_EQ("Sound id expected", ErrorOf("DefineGameSounds('click', 'a')"));
	EXPECT_EQ("Sound id expected", ErrorOf("DefineGameSounds('click', a, 'rescue')"));
	EXPECT_EQ("Unsupported tag: docking", ErrorOf("DefineGameSounds('docking', a)"));
	EXPECT_EQ("Unsupported tag: bogus", ErrorOf("DefineGameSounds('click', a, 'bogus')"));
	// A game sound set before the game keeps its id when the game resolves the others.
	InitGameSounds();
	EXPECT_EQ(SoundIdMap["a"], GameSounds.Click.Sound);
}

TEST_F(SoundIdTest, AGameStartResolvesTheNamesOfUnitTypesAndTheirAnimations)
{
	File("a.wav", WavFile(10));
	File("b.wav", WavFile(10));
	CSound *ready = MakeSoundId("ready", {"a.wav"});
	CSound *help = MakeSoundId("help", {"b.wav"});
	SetSoundIdRange(ready, 12);
	CUnitType type;
	type.Sound.Ready.Name = "ready";
	type.Sound.Help.Name = "help";
	type.Sound.Selected.Name = "later";
	CUnitAnimationOp ops[3];
	ops[0].Kind = AnimationSound;
	ops[0].Name = "ready";
	ops[0].Next = &ops[1];
	ops[1].Kind = AnimationRandomSound;
	ops[1].Names = {"help", "ready", "unknown"};
	ops[1].NumSounds = 3;
	ops[1].Sounds.assign(3, nullptr);
	CUnitAnimationSet set;
	set.Move = ops;
	type.Animations = &set;
	UnitTypes.push_back(&type);
	MapUnitSounds();
	UnitTypes.pop_back();

	EXPECT_EQ(ready, ops[0].Sound);
	EXPECT_EQ((std::vector<CSound *>{help, ready, nullptr}), ops[1].Sounds);
	EXPECT_EQ(ready, type.Sound.Ready.Sound);
	EXPECT_EQ(help, type.Sound.Help.Sound);
	EXPECT_EQ(nullptr, type.Sound.Selected.Sound);
	// The ready and help voices never fade, whatever range was set before.
	EXPECT_EQ(255, ready->Range);
	EXPECT_EQ(255, help->Range);
}

TEST_F(SoundIdTest, APlayedFileTellsItsListenerOnceWhenItEndsOrIsStopped)
{
	File("voice.wav", WavFile(300));
	// The script's listener: it notes each call, and stops every channel when asked to.
	Eval("heard = {} stopAll = false\n"
	     "function Hear(id) table.insert(heard, '[' .. id .. ']') if stopAll then StopAllChannels() end end");
	auto heard = [this] { return Eval("return table.concat(heard, ' ')"); };
	lua_getglobal(Lua, "Hear");
	LuaActionListener listener(Lua, -1);
	lua_pop(Lua, 1);

	const int c = PlayFile("voice.wav", &listener);
	ASSERT_GE(c, 0);
	EXPECT_EQ(255, int(Channels[c].Volume));
	Mix(200);
	ReportFinishedChannels();
	EXPECT_EQ("", heard());
	Mix(200);
	EXPECT_EQ("", heard()); // ended on the audio thread: not heard of there
	ReportFinishedChannels();
	EXPECT_EQ("[]", heard()); // once, with an empty event id
	ReportFinishedChannels();
	EXPECT_EQ("[]", heard());

	// Stopped: told before the stop returns; a listener that stops every channel from its
	// call is not told twice.
	Eval("stopAll = true");
	const int d = PlayFile("voice.wav", &listener);
	ASSERT_GE(d, 0);
	Eval("StopChannel(" + std::to_string(d) + ")");
	EXPECT_EQ("[] []", heard());
	Eval("stopAll = false");

	// From Lua without a listener; a file that is no sound gives -1 and tells nobody.
	EXPECT_NE("-1", Eval("return PlayFile('voice.wav', nil)"));
	EXPECT_EQ(-1, PlayFile("missing.wav", &listener));
	EXPECT_EQ("[] []", heard());

	// No free channel: nothing plays, and no listener is kept for later.
	StopAllChannels();
	CSample *filler = MakeSample(2, 16, 44100, Bytes16(std::vector<int16_t>(100, 1)));
	while (PlaySample(filler) != -1) {
	}
	EXPECT_EQ(-1, PlayFile("voice.wav", &listener));
	StopAllChannels();
	EXPECT_EQ("[] []", heard());
	delete filler;
}

// A listener made with new for a sound (as PlaySoundFile makes one) is the sound's: it is
// told once and then goes, and the script's handle on it is dead. One that Lua owns is not
// collected while its sound plays, and stays the script's.
TEST_F(SoundIdTest, PlayedFilesOwnTheirNewListenersAndKeepLuaOnes)
{
	File("voice.wav", WavFile(300));
	auto finish = [] {
		Mix(400);
		ReportFinishedChannels();
	};
	Eval("heard = 0 function Hear() heard = heard + 1 end"
	     " taken = LuaActionListener:new(Hear) PlayFile('voice.wav', taken)");
	finish();
	EXPECT_EQ("1", Eval("return heard"));
	Eval("PlayFile('voice.wav', taken)");
	finish();
	EXPECT_EQ("1", Eval("return heard")) << "the listener went with its sound";

	Eval("heard = 0 PlaySoundFile('voice.wav', Hear) PlaySoundFile('missing.wav', Hear)");
	finish();
	EXPECT_EQ("1", Eval("return heard"));

	Eval("heard = 0 kept = setmetatable({}, {__mode = 'v'})"
	     " kept[1] = LuaActionListener(Hear) PlayFile('voice.wav', kept[1])"
	     " collectgarbage() collectgarbage()");
	EXPECT_EQ("true", Eval("return tostring(kept[1] ~= nil)")) << "kept while it plays";
	finish();
	EXPECT_EQ("1", Eval("return heard"));
	EXPECT_EQ("nil", Eval("collectgarbage() collectgarbage() return tostring(kept[1])")) << "Lua's again";
	StopAllChannels();
}

TEST_F(SoundIdTest, TheBoundSwitchesAndVolumesClampAndRefuseBadChannels)
{
	Eval("SetEffectsVolume(300) SetMusicVolume(-5)");
	EXPECT_EQ("255 0", Eval("return GetEffectsVolume() .. ' ' .. GetMusicVolume()"));
	Eval("SetEffectsEnabled(false)");
	EXPECT_EQ("false", Eval("return tostring(IsEffectsEnabled())"));
	Eval("SetEffectsEnabled(true)");
	EXPECT_EQ("-1 -1", Eval("return SetChannelVolume(32, 10) .. ' ' .. SetChannelStereo(-1, 0)"));
	Eval("StopChannel(40) StopAllChannels()");
}

} // namespace
