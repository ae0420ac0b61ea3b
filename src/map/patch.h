#ifndef MAP_PATCH_H
#define MAP_PATCH_H

// Map patches: a patch type is an image covering a rectangle of fields with one field-flag
// word per covered field; a patch is one placement of a type. The topmost patch whose tile
// at a field is not transparent supplies that field's flags and movement cost.

#include <list>
#include <map>
#include <string>
#include <vector>

class CGraphic;

class CPatchType
{
public:
	CPatchType(const std::string &name, const std::string &file, int tileWidth, int tileHeight,
	           const unsigned short *flags);
	~CPatchType();
	CPatchType(const CPatchType &) = delete;
	CPatchType &operator=(const CPatchType &) = delete;

	const std::string &getName() const { return name; }
	const std::string &getFile() const { return file; }
	CGraphic *getGraphic() const { return graphic; }
	int getTileWidth() const { return tileWidth; }
	int getTileHeight() const { return tileHeight; }
	// The flag word of tile (x, y); 0 for a tile outside the type.
	unsigned short getFlag(int x, int y) const;
	const unsigned short *getFlags() const { return flags.data(); }
	// Stores the flag word of tile (x, y) (the patch editor paints them); a tile outside the
	// type is ignored. The map is not re-flagged.
	void setFlag(int x, int y, unsigned short flag);

	// Loads the type's image (nothing when loaded) and releases it.
	void loadGraphic();
	void freeGraphic();

private:
	std::string name;
	std::string file;
	CGraphic *graphic = nullptr;
	int tileWidth;
	int tileHeight;
	std::vector<unsigned short> flags; // tileWidth x tileHeight, row-major
};

class CPatch
{
public:
	// A patch may lie partly or wholly off the map. A position further off than this limit
	// is kept at the limit: the patch covers no field there either, and its extent (the
	// position plus its size, in fields or pixels) cannot overflow.
	static constexpr int PositionLimit = 1 << 16;
	static int LimitPosition(int v) { return v < -PositionLimit ? -PositionLimit : v > PositionLimit ? PositionLimit : v; }

	CPatch(CPatchType *type, int x, int y) : type(type), x(LimitPosition(x)), y(LimitPosition(y)) {}
	~CPatch();
	CPatch(const CPatch &) = default;
	CPatch &operator=(const CPatch &) = default;

	CPatchType *getType() const { return type; }
	int getX() const { return x; }
	int getY() const { return y; }
	// These only store the position; CPatchManager::move moves a patch with the map.
	void setX(int x) { this->x = LimitPosition(x); }
	void setY(int y) { this->y = LimitPosition(y); }
	void setPos(int x, int y) { setX(x); setY(y); }

private:
	CPatchType *type;
	int x;
	int y;
};

class CPatchManager
{
public:
	CPatchManager() = default;
	~CPatchManager();

	CPatch *add(const std::string &typeName, int x, int y);
	void remove(CPatch *patch);
	void move(CPatch *patch, int x, int y);
	void moveToTop(CPatch *patch);
	void moveToBottom(CPatch *patch);
	CPatch *getPatch(int x, int y, int *xOffset = nullptr, int *yOffset = nullptr) const;
	std::list<CPatch *> getPatches() const { return patches; }
	void updateMapFlags(int x1, int y1, int x2, int y2);

	void load();
	void loadAll();
	void clear();

	CPatchType *getPatchType(const std::string &name) const;
	CPatchType *addPatchType(const std::string &name, const std::string &file, int tileWidth,
	                         int tileHeight, const unsigned short *flags);
	CPatchType *newPatchType(const std::string &name, const std::string &file, int tileWidth,
	                         int tileHeight, const int *flags);
	std::vector<std::string> getPatchTypeNames() const;

	std::string savePatchType(const CPatchType *type) const;
	std::string savePatches(bool typesOmitted) const;

private:
	std::list<CPatch *> patches;                    // placed, bottom first
	std::map<std::string, CPatchType *> patchTypes; // by name
	std::list<CPatch *> removedPatches;
	bool loadedAll = false;
};

// Text of a Lua string literal for the text: quotes, backslashes and control characters
// escaped, so that any name can be written into a script.
std::string LuaQuote(const std::string &text);

#endif
