/*
 * Runs a full-screen editor for the field flags of one patch type, in its own loop. Opening places
 * a "user-" patch type on the empty map and loads the tool images; the loop then scrolls, draws
 * and presents frames until the Exit button clears PatchEditorRunning; closing frees the images
 * and clears the patch manager. The mouse handlers share state through globals: a motion stores
 * the tool and field under the cursor, and a press or drag paints with them. Paint goes straight
 * into the patch type's flags, and only Save writes them to a file.
 */
#include "editor/patch_editor.h"

#include <cstdio>

#include <SDL.h>
#include <guichan/actionlistener.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>

#include "editor/editor.h"
#include "map/map.h"
#include "map/patch.h"
#include "network/network.h"
#include "sound/music.h"
#include "tarvenoth/iolib.h"
#include "tarvenoth/tarvenoth.h"
#include "tarvenoth/translate.h"
#include "ui/gcn_ext.h"
#include "ui/input.h"
#include "ui/interface.h"
#include "ui/keyboard.h"
#include "ui/widgets.h"
#include "video/cursor.h"
#include "video/font.h"
#include "video/graphic.h"

// Null outside a run; handlers and drawing reach the patch type through EditedType and cope with
// null.
CPatch *PatchEditorPatch = nullptr;
std::vector<PatchEditorTool> PatchEditorTools;
// Maps a tool id to the bits it paints: a flag bit for a toggle, the class number itself for a
// speed tool.
std::map<int, unsigned short> PatchEditorToolFlags;
// Kept as floats because a short frame may scroll by less than a pixel; whole numbers would lose
// that part.
float PatchEditorScrollX = 0;
float PatchEditorScrollY = 0;
int PatchEditorSelectedTool = PatchToolImpassable;
// Zero means that no tool is under the cursor, so no tool may use id 0.
int PatchEditorToolUnderCursor = 0;
// An X of -1 alone marks that no field is under the cursor. A motion resets only X, so Y means
// nothing until X is tested.
int PatchEditorTileX = -1;
int PatchEditorTileY = -1;
bool PatchEditorPainting = false;
// The value a toggle drag paints, fixed by the press; speed tools do not look at it.
bool PatchEditorPaintSets = false;
unsigned PatchEditorLastTicks = 0;
EventCallback PatchEditorCallbacks;

// The side panel along the right edge of the screen, and the columns of its tool buttons.
static constexpr int SidePanelWidth = 150;
static constexpr int ToolColumnLeft = 135;  // from the right edge
static constexpr int ToolColumnRight = 63;
// The view scrolls this many pixels a second.
static constexpr float ScrollSpeed = 400.0f;
// The speed class that is shown without a symbol.
static constexpr int PlainSpeedClass = 3;
static constexpr int SpeedClasses = 8;

// The small symbols drawn over the fields.
static CGraphic *SmallImpassable = nullptr;
static CGraphic *SmallWater = nullptr;
static CGraphic *SmallTransparent = nullptr;
static CGraphic *SmallSpeed[SpeedClasses] = {};
static bool PatchEditorFirstScroll = true;

static CPatchType *EditedType()
{
	return PatchEditorPatch ? PatchEditorPatch->getType() : nullptr;
}

static bool IsSpeedTool(int id)
{
	// Relies on the eight speed ids being consecutive, as does the id arithmetic in
	// LoadPatchEditorImages.
	return id >= PatchToolSpeed0 && id <= PatchToolSpeed7;
}

static unsigned short ToolFlag(int id)
{
	// Uses find so that a lookup adds no entry. An unknown id gives 0, which makes a toggle change
	// nothing.
	auto it = PatchEditorToolFlags.find(id);
	return it == PatchEditorToolFlags.end() ? 0 : it->second;
}

// ---------------------------------------------------------------------------------------
// Images and tools

void AddPatchEditorTool(int x, int y, CGraphic *image, int id)
{
	// The list takes over the image: FreePatchEditorImages frees it.
	PatchEditorTools.push_back({x, y, image, id});
}

static CGraphic *LoadImage(const std::string &name)
{
	CGraphic *g = CGraphic::New("ui/patcheditor/" + name, 0, 0);
	g->Load();
	return g;
}

void LoadPatchEditorImages()
{
	const int left = Video.Width - ToolColumnLeft;
	const int right = Video.Width - ToolColumnRight;

	AddPatchEditorTool(left, 100, LoadImage("impassable.png"), PatchToolImpassable);
	SmallImpassable = LoadImage("impassable-small.png");
	PatchEditorToolFlags[PatchToolImpassable] = MapFieldBlock;

	AddPatchEditorTool(right, 100, LoadImage("water.png"), PatchToolWater);
	SmallWater = LoadImage("water-small.png");
	PatchEditorToolFlags[PatchToolWater] = MapFieldWater;

	for (int s = 0; s < SpeedClasses; ++s) {
		const std::string n = std::to_string(s);
		// Even classes go left and odd ones right, two to a row of 63 pixels. Classes 0 and 1 get
		// y = 100 + 63 = 163, class 7 gets 100 + 63 * 4 = 352, and the transparent tool follows
		// one row lower at 415.
		AddPatchEditorTool(s % 2 == 0 ? left : right, 100 + 63 * ((s + 2) / 2), LoadImage("speed" + n + ".png"),
		                   PatchToolSpeed0 + s);
		SmallSpeed[s] = LoadImage("speed" + n + "-small.png");
		// The class number is stored unshifted, so PaintField relies on the speed bits being the
		// lowest bits of the flag word.
		PatchEditorToolFlags[PatchToolSpeed0 + s] = static_cast<unsigned short>(s);
	}

	AddPatchEditorTool(left, 415, LoadImage("transparent.png"), PatchToolTransparent);
	SmallTransparent = LoadImage("transparent-small.png");
	PatchEditorToolFlags[PatchToolTransparent] = MapFieldTransparent;
}

void FreePatchEditorImages()
{
	for (PatchEditorTool &tool : PatchEditorTools) {
		CGraphic::Free(tool.Image);
	}
	// The tools hold pointers to images just freed, so the list must go with them; otherwise the
	// next run would also add its tools to the old ones.
	PatchEditorTools.clear();
	PatchEditorToolFlags.clear();
	for (CGraphic **g : {&SmallImpassable, &SmallWater, &SmallTransparent}) {
		// Nulled after the free, since DrawSymbol takes a null image as nothing to draw.
		CGraphic::Free(*g);
		*g = nullptr;
	}
	for (CGraphic *&g : SmallSpeed) {
		CGraphic::Free(g);
		g = nullptr;
	}
}

// ---------------------------------------------------------------------------------------
// Saving

std::string PatchEditorFileName(const CPatchType &type)
{
	const std::string &name = type.getName();
	// The type's name becomes a file name in the user folder: it must not lead out of it.
	if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
	    name.find("..") != std::string::npos || name.find('\0') != std::string::npos) {
		// An empty result means refusal, which SavePatchEditorPatch turns into false. Two dots are
		// refused anywhere, so "a..b" fails as well.
		return "";
	}
	// A type named "user-rock" gives patches/user-rock.lua under the user directory.
	return UserDirectory + "patches/" + name + ".lua";
}

bool SavePatchEditorPatch()
{
	const CPatchType *type = EditedType();
	if (!type) {
		return false;
	}
	const std::string path = PatchEditorFileName(*type);
	if (path.empty()) {
		return false;
	}
	CFile file;
	// Zero means that the file was opened; any other result ends the save before anything is
	// written.
	if (file.open(path.c_str(), CL_OPEN_WRITE) != 0) {
		return false;
	}
	const std::string text = Map.PatchManager.savePatchType(type);
	// The text goes through "%s" so that a percent sign in it is not read as a format.
	file.printf("%s", text.c_str());
	file.close();
	return true;
}

namespace {

class PatchSaveButtonListener : public gcn::ActionListener
{
public:
	void action(const gcn::ActionEvent &) override { SavePatchEditorPatch(); }
};

class PatchExitButtonListener : public gcn::ActionListener
{
public:
	// Only lowers the flag; PatchEditorMainLoop finishes the current frame and does the cleaning
	// up itself.
	void action(const gcn::ActionEvent &) override { PatchEditorRunning = false; }
};

gcn::Button *MakePatchEditorButton(const std::string &caption)
{
	// The caller owns the button and deletes it.
	gcn::Button *button = new gcn::Button(caption);
	button->setSize(106, 28);
	button->setBackgroundColor(gcn::Color(38, 38, 78, 128));
	button->setBaseColor(gcn::Color(38, 38, 78, 128));
	return button;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Painting

// Paints the field's flag word with the selected tool: a speed tool sets the speed class,
// a toggle sets or clears its bit as the drag does.
static void PaintField(int tx, int ty)
{
	// Needs an edited type and a field inside it. Both callers test this first, as nothing is
	// checked here.
	CPatchType *type = EditedType();
	const int tool = PatchEditorSelectedTool;
	unsigned short word = type->getFlag(tx, ty);
	if (IsSpeedTool(tool)) {
		// Clears the old class before setting the new one; with a plain OR, class 3 painted over
		// class 4 would give 7. The bits outside the mask stay.
		word = static_cast<unsigned short>((word & ~MapFieldSpeedMask) | ToolFlag(tool));
	} else if (PatchEditorPaintSets) {
		word |= ToolFlag(tool);
	} else {
		// The complement is computed as an int, hence the cast back to the width of the flag word.
		word &= static_cast<unsigned short>(~ToolFlag(tool));
	}
	type->setFlag(tx, ty, word);
}

// The view offsets as whole pixels.
static int ScrollPixelsX()
{
	// The hit test and the drawing both use this truncated value, so the field painted is the one
	// shown under the cursor.
	return static_cast<int>(PatchEditorScrollX);
}

static int ScrollPixelsY()
{
	return static_cast<int>(PatchEditorScrollY);
}

void PatchEditorOnMouseMove(int x, int y)
{
	HandleCursorMove(x, y);
	// Saved before the reset below, for the test whether the cursor has entered another field.
	const int previousX = PatchEditorTileX;
	const int previousY = PatchEditorTileY;

	MouseScrollBits = 0;
	GameCursor = UI.PointCursor.Cursor;
	PatchEditorToolUnderCursor = 0;
	PatchEditorTileX = -1;

	for (const PatchEditorTool &tool : PatchEditorTools) {
		const int w = tool.Image ? tool.Image->Width : 0;
		const int h = tool.Image ? tool.Image->Height : 0;
		// There is no break, so where tool areas overlap the later tool in the list wins. An image
		// that is missing counts as size 0.
		if (tool.X <= x && x <= tool.X + w && tool.Y <= y && y <= tool.Y + h) {
			PatchEditorToolUnderCursor = tool.Id;
		}
	}

	const CPatchType *type = EditedType();
	if (type && 0 <= x && x < Video.Width - SidePanelWidth && 0 <= y && y < Video.Height) {
		// With a scroll of 40 and fields 32 pixels wide, x = 100 gives 140 / 32 = field 4.
		const int tx = (x + ScrollPixelsX()) / PixelTileSize.x;
		const int ty = (y + ScrollPixelsY()) / PixelTileSize.y;
		if (tx < type->getTileWidth() && ty < type->getTileHeight()) {
			PatchEditorTileX = tx;
			PatchEditorTileY = ty;
			// Paints once for each field entered, not for each motion. The -1 case covers a drag
			// that leaves the patch and comes back onto it.
			if (PatchEditorPainting && (previousX == -1 || previousX != tx || previousY != ty)) {
				PaintField(tx, ty);
			}
		}
	}
	HandleMouseScrollArea(x, y);
}

void PatchEditorOnButtonDown(unsigned code)
{
	// Only button number 1 paints or picks a tool; the higher bits of the code are ignored.
	if ((code & 0x1F) != 1) {
		return;
	}
	if (PatchEditorToolUnderCursor) {
		PatchEditorSelectedTool = PatchEditorToolUnderCursor;
	}
	CPatchType *type = EditedType();
	// A press in the side panel ends here, since the motion sets no field there.
	if (PatchEditorTileX == -1 || !type) {
		return;
	}
	const int tool = PatchEditorSelectedTool;
	if (IsSpeedTool(tool)) {
		PatchEditorPaintSets = true;
	} else {
		// The press flips the bit; the drag then gives every field entered the bit's new value.
		PatchEditorPaintSets = (type->getFlag(PatchEditorTileX, PatchEditorTileY) & ToolFlag(tool)) == 0;
	}
	// The pressed field is painted here because the motion handler paints only on entering another
	// field.
	PaintField(PatchEditorTileX, PatchEditorTileY);
	PatchEditorPainting = true;
}

void PatchEditorOnButtonUp(unsigned)
{
	PatchEditorPainting = false;
}

// ---------------------------------------------------------------------------------------
// Keys and scrolling

static int ScrollBitOfKey(unsigned key)
{
	switch (key) {
		case SDLK_UP:
		case SDLK_KP8:
			return ScrollUp;
		case SDLK_DOWN:
		case SDLK_KP2:
			return ScrollDown;
		case SDLK_LEFT:
		case SDLK_KP4:
			return ScrollLeft;
		case SDLK_RIGHT:
		case SDLK_KP6:
			return ScrollRight;
		default:
			// Zero leaves KeyScrollBits unchanged on a release, as its complement clears nothing.
			return 0;
	}
}

void PatchEditorOnKeyDown(unsigned key, unsigned keychar)
{
	if (HandleKeyModifiersDown(key, keychar)) {
		return;
	}
	const bool ctrlOrAlt = (KeyModifiers & (ModifierControl | ModifierAlt)) != 0;
	if (const int bit = ScrollBitOfKey(key)) {
		// The bit stays set until the release, so ScrollPatchEditor keeps moving the view without
		// key repeats.
		KeyScrollBits |= bit;
	} else if (key == 'f') {
		if (ctrlOrAlt) {
			ToggleFullScreen();
		}
	} else if (key == 'x') {
		if (ctrlOrAlt) {
			Exit(0);
		}
	} else {
		HandleCommandKey(static_cast<int>(key));
	}
}

void PatchEditorOnKeyUp(unsigned key, unsigned keychar)
{
	if (HandleKeyModifiersUp(key, keychar)) {
		return;
	}
	KeyScrollBits &= ~ScrollBitOfKey(key);
}

void ScrollPatchEditor()
{
	const unsigned now = GetTicks();
	if (PatchEditorFirstScroll) {
		// The stored time may come from an earlier run; starting at now - 1 makes the first step
		// one millisecond instead of a long jump.
		PatchEditorLastTicks = now - 1;
		PatchEditorFirstScroll = false;
	}
	// Unsigned subtraction stays right when the tick counter wraps round.
	const unsigned elapsed = now - PatchEditorLastTicks;
	// Stored even when nothing scrolls; otherwise the idle time would count towards the next
	// scroll step.
	PatchEditorLastTicks = now;
	const int state = MouseScrollBits | KeyScrollBits;
	if (!state) {
		return;
	}
	// A frame of 16 ms moves the view by 6.4 pixels, so the speed does not depend on the frame
	// rate.
	const float step = static_cast<float>(elapsed) / 1000.0f * ScrollSpeed;
	const bool left = (state & ScrollLeft) != 0;
	const bool right = (state & ScrollRight) != 0;
	const bool up = (state & ScrollUp) != 0;
	const bool down = (state & ScrollDown) != 0;
	// Opposite directions held together cancel out.
	if (left != right) {
		PatchEditorScrollX += right ? step : -step;
	}
	if (up != down) {
		PatchEditorScrollY += down ? step : -step;
	}

	const CPatchType *type = EditedType();
	const CGraphic *g = type ? type->getGraphic() : nullptr;
	const int gw = g ? g->GraphicWidth : 0;
	const int gh = g ? g->GraphicHeight : 0;
	const int viewW = Video.Width - SidePanelWidth;
	const int viewH = Video.Height;
	// An image narrower than the view is pinned to 0, which also keeps the limit below from going
	// negative. With an image 1000 pixels wide and a view of 874, the offset ends at 126.
	if (PatchEditorScrollX < 0 || gw < viewW) {
		PatchEditorScrollX = 0;
	} else if (PatchEditorScrollX > gw - viewW) {
		PatchEditorScrollX = static_cast<float>(gw - viewW);
	}
	if (PatchEditorScrollY < 0 || gh < viewH) {
		PatchEditorScrollY = 0;
	} else if (PatchEditorScrollY > gh - viewH) {
		PatchEditorScrollY = static_cast<float>(gh - viewH);
	}
}

// ---------------------------------------------------------------------------------------
// The loop

static void DrawSymbol(const CGraphic *g, int x, int y)
{
	if (g) {
		g->DrawClip(x, y);
	}
}

void PatchEditorUpdateDisplay()
{
	const CPatchType *type = EditedType();
	const int sx = ScrollPixelsX();
	const int sy = ScrollPixelsY();
	const int tw = PixelTileSize.x;
	const int th = PixelTileSize.y;

	// The view is drawn whole every frame: outside the menus the cursor leaves no saved area.
	Video.FillRectangleClip(ColorBlack, 0, 0, Video.Width - SidePanelWidth, Video.Height);
	if (type) {
		if (const CGraphic *g = type->getGraphic()) {
			g->DrawSubClip(0, 0, g->GraphicWidth, g->GraphicHeight, -sx, -sy);
		}
		for (int i = 0; i < type->getTileHeight(); ++i) {
			for (int j = 0; j < type->getTileWidth(); ++j) {
				// Flags are read by column and then row, so j comes first although i is the outer
				// loop.
				const unsigned short f = type->getFlag(j, i);
				const int px = j * tw - sx;
				const int py = i * th - sy;
				if (f & MapFieldTransparent) {
					DrawSymbol(SmallTransparent, px, py);
					// A transparent field shows this symbol alone; its other flags are kept but
					// not drawn.
					continue;
				}
				if (f & MapFieldBlock) {
					DrawSymbol(SmallImpassable, px, py);
				}
				if (f & MapFieldWater) {
					// Each kind of symbol has its own place in the field, so impassable, water and
					// speed can show together.
					DrawSymbol(SmallWater, px + 16, py);
				}
				const int speed = f & MapFieldSpeedMask;
				if (speed != PlainSpeedClass) {
					DrawSymbol(SmallSpeed[speed], px + 16, py + 16);
				}
			}
		}
		const int fullW = type->getTileWidth() * tw;
		const int fullH = type->getTileHeight() * th;
		// Starts at 1 to draw only the lines between fields, not the outer border; a patch one
		// field wide gets none.
		for (int i = 1; i < type->getTileWidth(); ++i) {
			Video.DrawVLineClip(ColorBlack, i * tw - sx, 0, fullH);
		}
		for (int i = 1; i < type->getTileHeight(); ++i) {
			Video.DrawHLineClip(ColorBlack, 0, i * th - sy, fullW);
		}
	}

	Video.FillRectangle(ColorGray, Video.Width - SidePanelWidth, 0, SidePanelWidth, Video.Height);
	for (const PatchEditorTool &tool : PatchEditorTools) {
		DrawSymbol(tool.Image, tool.X, tool.Y);
		// The tool under the cursor is blue even when it is also the selected one.
		const uint32_t color = tool.Id == PatchEditorToolUnderCursor ? ColorBlue
		                       : tool.Id == PatchEditorSelectedTool  ? ColorGreen
		                                                             : ColorBlack;
		Video.DrawRectangleClip(color, tool.X - 1, tool.Y - 1, 50, 50);
		Video.DrawRectangleClip(color, tool.X - 2, tool.Y - 2, 52, 52);
	}
	if (PatchEditorTileX != -1 && GameFont) {
		DrawTextCentered(Video.Width - 75, Video.Height - 15, GameFont,
		                 std::to_string(PatchEditorTileX) + "," + std::to_string(PatchEditorTileY));
	}
	DrawGuichanWidgets();
	// Drawn after the widgets so that the cursor lies on top of them.
	DrawCursor();
	Invalidate();
}

void PatchEditorMainLoop()
{
	// Kept so that the screen which opened the editor gets its events back after the loop.
	EventCallback *previousCallbacks = GetCallbacks();
	PatchEditorCallbacks.ButtonPressed = PatchEditorOnButtonDown;
	PatchEditorCallbacks.ButtonReleased = PatchEditorOnButtonUp;
	PatchEditorCallbacks.MouseMoved = PatchEditorOnMouseMove;
	// Empty functions fill the slots that need no action, so each can still be called.
	PatchEditorCallbacks.MouseExit = [] {};
	PatchEditorCallbacks.MouseEnter = [] {};
	PatchEditorCallbacks.KeyPressed = PatchEditorOnKeyDown;
	PatchEditorCallbacks.KeyReleased = PatchEditorOnKeyUp;
	PatchEditorCallbacks.KeyRepeated = [](unsigned, unsigned) {};
	PatchEditorCallbacks.NetworkEvent = ReceiveNetworkPacket;
	SetCallbacks(&PatchEditorCallbacks);

	gcn::Widget *previousTop = Gui ? Gui->getTop() : nullptr;
	gcn::Container *container = new gcn::Container;
	container->setDimension(gcn::Rectangle(0, 0, Video.Width, Video.Height));
	container->setOpaque(false);
	if (Gui) {
		KeepWidget(container, &previousTop, previousTop);
		Gui->setTop(container);
	}
	// The buttons keep pointers to these locals, so the buttons are deleted at the end of this
	// function, before the listeners go out of scope.
	PatchSaveButtonListener saveListener;
	PatchExitButtonListener exitListener;
	gcn::Button *save = MakePatchEditorButton(Translate("Save"));
	gcn::Button *exit = MakePatchEditorButton(Translate("Exit"));
	save->addActionListener(&saveListener);
	exit->addActionListener(&exitListener);
	// The panel is 150 wide, so 75 from the right edge is its middle; a button 106 wide starts 128
	// from the edge.
	container->add(save, Video.Width - 75 - save->getWidth() / 2, 20);
	container->add(exit, Video.Width - 75 - save->getWidth() / 2, Video.Height - exit->getHeight() - 20);

	Map.PatchManager.load();
	// Set before the loop, because an earlier Exit leaves it false.
	PatchEditorRunning = true;
	while (PatchEditorRunning) {
		CheckMusicFinished(false);
		ScrollPatchEditor();
		PatchEditorUpdateDisplay();
		PresentFrame();
		WaitForNextFrame();
	}

	SetCallbacks(previousCallbacks);
	if (Gui) {
		// The old top widget goes back before the container is deleted, so the GUI does not keep a
		// pointer to a deleted widget.
		Gui->setTop(previousTop);
	}
	ReleaseBoundObjects(container);
	// A Guichan container does not delete its children, so the buttons are deleted one by one.
	delete save;
	delete exit;
	delete container;
}

bool OpenPatchEditor(const std::string &name)
{
	// The editor places its patch on the map's patch manager and clears it at the end: over
	// a loaded map it would re-flag the map's fields and take its patches away.
	if (Map.Fields) {
		std::fprintf(stderr, "StartPatchEditor: not while a map is loaded\n");
		return false;
	}
	CPatchManager &patches = Map.PatchManager;
	std::string edited = name;
	// Edits go to a "user-" type: "rock" is edited as "user-rock", while "user-rock" keeps its
	// name.
	if (name.compare(0, 5, "user-") != 0) {
		edited = "user-" + name;
		const CPatchType *source = patches.getPatchType(name);
		// A "user-" type that already exists is used as it is, so earlier edits are not replaced
		// by a new copy of the source.
		if (!patches.getPatchType(edited) && source) {
			patches.addPatchType(edited, source->getFile(), source->getTileWidth(), source->getTileHeight(),
			                     source->getFlags());
		}
	}
	PatchEditorPatch = patches.add(edited, 0, 0);
	if (!PatchEditorPatch) {
		std::fprintf(stderr, "Invalid patch name: %s\n", name.c_str());
		// Fails before any image is loaded, so the caller has nothing to close.
		return false;
	}
	LoadPatchEditorImages();
	// Each run starts at the patch's corner with the impassable tool.
	PatchEditorScrollX = PatchEditorScrollY = 0;
	PatchEditorSelectedTool = PatchToolImpassable;
	PatchEditorToolUnderCursor = 0;
	PatchEditorTileX = PatchEditorTileY = -1;
	PatchEditorPainting = false;
	PatchEditorFirstScroll = true;
	return true;
}

void ClosePatchEditor()
{
	FreePatchEditorImages();
	// Dropped before the patch manager is cleared, so no pointer to a cleared patch is left.
	PatchEditorPatch = nullptr;
	Map.PatchManager.clear();
}

void StartPatchEditor(const std::string &name)
{
	// ClosePatchEditor runs only after a successful open; after a refusal over a loaded map it
	// would clear that map's patches.
	if (!OpenPatchEditor(name)) {
		return;
	}
	PatchEditorMainLoop();
	ClosePatchEditor();
}
