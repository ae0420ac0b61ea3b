// Map patches: the patch types, the placed patches and their effect on the map's fields,
// and the Lua text that defines a patch type or lists the placed patches.

#include "map/patch.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "bindings/script_handles.h"
#include "map/map.h"
#include "tarvenoth/tarvenoth.h"
#include "video/graphic.h"

// Builds a Lua string literal that reads back as the same bytes. The loop variable is unsigned so
// that bytes from 0x80 up fail the c < 0x20 test and pass through unchanged.
std::string LuaQuote(const std::string &text)
{
	std::string out = "\"";
	for (unsigned char c : text) {
		switch (c) {
		case '"': out += "\\\""; break;
		case '\\': out += "\\\\"; break;
		case '\n': out += "\\n"; break;
		case '\r': out += "\\r"; break;
		case '\t': out += "\\t"; break;
		default:
			if (c < 0x20 || c == 0x7f) {
				// Three digits, so that a following digit cannot join the escape.
				char buf[8];
				std::snprintf(buf, sizeof(buf), "\\%03u", static_cast<unsigned>(c));
				out += buf;
			} else {
				out += static_cast<char>(c);
			}
			break;
		}
	}
	out += '"';
	return out;
}

// Copies tileWidth * tileHeight words in row order, so the caller's array need not outlive the
// call. Both sides must be at least 1 and flags non-null, which addPatchType checks.
CPatchType::CPatchType(const std::string &name, const std::string &file, int tileWidth,
                       int tileHeight, const unsigned short *flags)
	: name(name), file(file), tileWidth(tileWidth), tileHeight(tileHeight),
	  flags(flags, flags + static_cast<size_t>(tileWidth) * tileHeight)
{
}

CPatch::~CPatch()
{
	ForgetScriptHandles(this);
}

CPatchType::~CPatchType()
{
	ForgetScriptHandles(this);
	freeGraphic();
}

unsigned short CPatchType::getFlag(int x, int y) const
{
	if (x < 0 || y < 0 || x >= tileWidth || y >= tileHeight) {
		return 0;
	}
	return flags[x + y * tileWidth];
}

// Changes only the type's table; map fields under placed patches keep their flags until
// updateMapFlags covers them again.
void CPatchType::setFlag(int x, int y, unsigned short flag)
{
	if (x >= 0 && y >= 0 && x < tileWidth && y < tileHeight) {
		flags[x + y * tileWidth] = flag;
	}
}

// The graphic belongs to the type and is shared by its patches, so repeated calls load it once.
void CPatchType::loadGraphic()
{
	if (graphic) {
		return;
	}
	graphic = CGraphic::New(file, PixelTileSize.x, PixelTileSize.y);
	graphic->Load();
}

void CPatchType::freeGraphic()
{
	CGraphic::Free(graphic);
	graphic = nullptr;
}

// The manager owns the placed patches, the removed ones and the types.
CPatchManager::~CPatchManager()
{
	for (CPatch *patch : patches) {
		delete patch;
	}
	for (CPatch *patch : removedPatches) {
		delete patch;
	}
	for (auto &entry : patchTypes) {
		delete entry.second;
	}
}

// The new patch goes to the end of the list, the top of the stack, and the manager keeps ownership
// of the returned pointer. updateMapFlags takes inclusive corners, hence the - 1: a 4 x 4 patch at
// (10, 10) covers 10 to 13.
CPatch *CPatchManager::add(const std::string &typeName, int x, int y)
{
	CPatchType *type = getPatchType(typeName);
	if (!type) {
		fprintf(stderr, "Patch not found: %s\n", typeName.c_str());
		return nullptr;
	}
	CPatch *patch = new CPatch(type, x, y);
	patches.push_back(patch);
	updateMapFlags(patch->getX(), patch->getY(), patch->getX() + type->getTileWidth() - 1,
	               patch->getY() + type->getTileHeight() - 1);
	return patch;
}

// The patch is parked in removedPatches, not deleted, so pointers to it stay valid until clear or
// the destructor. It has to leave the list before updateMapFlags, or getPatch would still find it.
void CPatchManager::remove(CPatch *patch)
{
	auto it = std::find(patches.begin(), patches.end(), patch);
	if (it == patches.end()) {
		return;
	}
	patches.erase(it);
	removedPatches.push_back(patch);
	const CPatchType *type = patch->getType();
	updateMapFlags(patch->getX(), patch->getY(), patch->getX() + type->getTileWidth() - 1,
	               patch->getY() + type->getTileHeight() - 1);
}

void CPatchManager::move(CPatch *patch, int x, int y)
{
	if (std::find(patches.begin(), patches.end(), patch) == patches.end()) {
		return;
	}
	const int oldX = patch->getX();
	const int oldY = patch->getY();
	x = CPatch::LimitPosition(x);
	y = CPatch::LimitPosition(y);
	if (oldX == x && oldY == y) {
		return;
	}
	patch->setPos(x, y);
	const CPatchType *type = patch->getType();
	// One rectangle spans the old and the new place, so uncovered fields can take the flags of a
	// patch below: a 2 x 2 patch going from (3, 3) to (6, 4) updates columns 3 to 7 and rows 3 to
	// 5.
	updateMapFlags(std::min(oldX, x), std::min(oldY, y),
	               std::max(oldX, x) + type->getTileWidth() - 1,
	               std::max(oldY, y) + type->getTileHeight() - 1);
}

// List order is stacking order, with the top at the end. Restacking can change which patch shows
// on a field, so the flags of the covered area are taken again.
void CPatchManager::moveToTop(CPatch *patch)
{
	auto it = std::find(patches.begin(), patches.end(), patch);
	if (it == patches.end()) {
		return;
	}
	patches.erase(it);
	patches.push_back(patch);
	const CPatchType *type = patch->getType();
	updateMapFlags(patch->getX(), patch->getY(), patch->getX() + type->getTileWidth() - 1,
	               patch->getY() + type->getTileHeight() - 1);
}

void CPatchManager::moveToBottom(CPatch *patch)
{
	auto it = std::find(patches.begin(), patches.end(), patch);
	if (it == patches.end()) {
		return;
	}
	patches.erase(it);
	patches.push_front(patch);
	const CPatchType *type = patch->getType();
	updateMapFlags(patch->getX(), patch->getY(), patch->getX() + type->getTileWidth() - 1,
	               patch->getY() + type->getTileHeight() - 1);
}

// Searches from the top down for the first patch whose tile on this field is not transparent. On a
// null result the offsets are left unwritten, so callers must test the pointer first.
CPatch *CPatchManager::getPatch(int x, int y, int *xOffset, int *yOffset) const
{
	for (auto it = patches.rbegin(); it != patches.rend(); ++it) {
		CPatch *patch = *it;
		const CPatchType *type = patch->getType();
		const int dx = x - patch->getX();
		const int dy = y - patch->getY();
		if (dx < 0 || dy < 0 || dx >= type->getTileWidth() || dy >= type->getTileHeight()) {
			continue;
		}
		if (type->getFlag(dx, dy) & MapFieldTransparent) {
			continue;
		}
		if (xOffset && yOffset) {
			*xOffset = dx;
			*yOffset = dy;
		}
		return patch;
	}
	return nullptr;
}

// The corners are inclusive and may lie off the map, since the rectangle is clipped to it. Fields
// that no patch covers keep their flags and cost.
void CPatchManager::updateMapFlags(int x1, int y1, int x2, int y2)
{
	if (!Map.Fields) {
		return;
	}
	const int xMin = std::max(x1, 0);
	const int yMin = std::max(y1, 0);
	const int xMax = std::min(x2, Map.Info.MapWidth - 1);
	const int yMax = std::min(y2, Map.Info.MapHeight - 1);
	for (int y = yMin; y <= yMax; ++y) {
		for (int x = xMin; x <= xMax; ++x) {
			int dx;
			int dy;
			const CPatch *patch = getPatch(x, y, &dx, &dy);
			if (!patch) {
				continue;
			}
			const unsigned short word = patch->getType()->getFlag(dx, dy);
			CMapField *field = Map.Field(x, y);
			field->Flags = word;
			// Speed class 3 costs 8; the highest class, 7, costs 128 and still fits the byte.
			field->Cost = static_cast<uint8_t>(1 << (word & MapFieldSpeedMask));
		}
	}
}

void CPatchManager::load()
{
	for (CPatch *patch : patches) {
		patch->getType()->loadGraphic();
	}
}

void CPatchManager::loadAll()
{
	for (auto &entry : patchTypes) {
		entry.second->loadGraphic();
	}
	// Tells clear to free the graphics of types that no patch uses as well.
	loadedAll = true;
}

// Drops the patches but keeps the types for the next map. The graphic is freed before the delete
// because the type is reached through the patch.
void CPatchManager::clear()
{
	for (CPatch *patch : patches) {
		patch->getType()->freeGraphic();
		delete patch;
	}
	patches.clear();
	for (CPatch *patch : removedPatches) {
		patch->getType()->freeGraphic();
		delete patch;
	}
	removedPatches.clear();
	if (loadedAll) {
		for (auto &entry : patchTypes) {
			entry.second->freeGraphic();
		}
		loadedAll = false;
	}
}

CPatchType *CPatchManager::getPatchType(const std::string &name) const
{
	auto it = patchTypes.find(name);
	return it != patchTypes.end() ? it->second : nullptr;
}

// A known name returns the existing type and ignores the other arguments, so repeating a
// definition changes nothing.
CPatchType *CPatchManager::addPatchType(const std::string &name, const std::string &file,
                                        int tileWidth, int tileHeight, const unsigned short *flags)
{
	if (CPatchType *existing = getPatchType(name)) {
		return existing;
	}
	if (tileWidth < 1 || tileHeight < 1 || !flags) {
		return nullptr;
	}
	CPatchType *type = new CPatchType(name, file, tileWidth, tileHeight, flags);
	patchTypes[name] = type;
	return type;
}

// Repeats the checks of addPatchType because flags is already read here. Only the low 16 bits of
// each value are kept: 0x1D160 becomes 0xD160.
CPatchType *CPatchManager::newPatchType(const std::string &name, const std::string &file,
                                        int tileWidth, int tileHeight, const int *flags)
{
	if (CPatchType *existing = getPatchType(name)) {
		return existing;
	}
	if (tileWidth < 1 || tileHeight < 1 || !flags) {
		return nullptr;
	}
	const size_t n = static_cast<size_t>(tileWidth) * tileHeight;
	std::vector<unsigned short> words(n);
	for (size_t i = 0; i < n; ++i) {
		words[i] = static_cast<unsigned short>(flags[i] & 0xFFFF);
	}
	return addPatchType(name, file, tileWidth, tileHeight, words.data());
}

std::vector<std::string> CPatchManager::getPatchTypeNames() const
{
	std::vector<std::string> names;
	names.reserve(patchTypes.size());
	for (const auto &entry : patchTypes) {
		names.push_back(entry.first);
	}
	return names;
}

std::string CPatchManager::savePatchType(const CPatchType *type) const
{
	// The file of the loaded graphic, without the data folder; the stored file name while
	// the graphic is not loaded.
	const CGraphic *graphic = type->getGraphic();
	const std::string file = graphic ? StripDataPath(graphic->File) : type->getFile();

	std::string out = "patchType(" + LuaQuote(type->getName()) + ", " + LuaQuote(file) + ", " +
	                  std::to_string(type->getTileWidth()) + ", " +
	                  std::to_string(type->getTileHeight()) + ", {\n";
	for (int y = 0; y < type->getTileHeight(); ++y) {
		for (int x = 0; x < type->getTileWidth(); ++x) {
			char buf[16];
			std::snprintf(buf, sizeof(buf), " 0x%04x,", static_cast<unsigned>(type->getFlag(x, y)));
			out += buf;
		}
		out += "\n";
	}
	out += "})\n";
	return out;
}

// Goes from bottom to top, so adding the patches in the written order rebuilds the same stacking.
// insert reports true only for a type's first patch, so each type is defined once, ahead of its
// use.
std::string CPatchManager::savePatches(bool typesOmitted) const
{
	std::string out;
	std::set<const CPatchType *> written;
	for (const CPatch *patch : patches) {
		const CPatchType *type = patch->getType();
		if (!typesOmitted && written.insert(type).second) {
			out += savePatchType(type);
		}
		out += "patch(" + LuaQuote(type->getName()) + ", " + std::to_string(patch->getX()) + ", " +
		       std::to_string(patch->getY()) + ")\n";
	}
	return out;
}
