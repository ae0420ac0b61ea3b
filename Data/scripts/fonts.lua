--  The fonts and the text colours.
--
--  The glyph sheets in fonts/ are drawn by tools/make-demo-fonts.py: 16 cells to a row,
--  the first cell showing the space. Their palette entries 0 to 8 are inks: 0 is the
--  transparent background, 1 the body of a glyph, 2 its shadow, 3 its highlight. A text
--  colour gives the nine colours that these entries show.

-- The engine uses the fonts named "small", "game" and "large".
CFont:New("small", CGraphic:New("fonts/small.png", 7, 10))
CFont:New("game", CGraphic:New("fonts/game.png", 8, 11))
CFont:New("large", CGraphic:New("fonts/large.png", 14, 21))

-- body, shadow and highlight of each text colour; the other inks show the body.
local function DefineFontColor(name, body, shadow, highlight)
	local fc = CFontColor:New(name)
	fc.Colors[0] = CColor(0, 0, 0, 0)
	fc.Colors[1] = CColor(body[1], body[2], body[3], 255)
	fc.Colors[2] = CColor(shadow[1], shadow[2], shadow[3], 255)
	fc.Colors[3] = CColor(highlight[1], highlight[2], highlight[3], 255)
	for i = 4, MaxFontColors - 1 do
		fc.Colors[i] = CColor(body[1], body[2], body[3], 255)
	end
end

local dark = {20, 16, 8}

-- "yellow" is the normal and "white" the reverse (highlight) colour of the engine's texts.
DefineFontColor("yellow", {252, 220, 40}, dark, {255, 248, 160})
DefineFontColor("white", {240, 240, 232}, dark, {255, 255, 255})
DefineFontColor("grey", {164, 164, 164}, dark, {208, 208, 208})
DefineFontColor("red", {220, 40, 28}, dark, {252, 132, 112})
DefineFontColor("light-red", {252, 116, 96}, dark, {255, 196, 180})
DefineFontColor("green", {48, 196, 48}, dark, {152, 240, 140})
DefineFontColor("light-green", {132, 240, 120}, dark, {208, 255, 200})
DefineFontColor("blue", {56, 96, 232}, dark, {148, 172, 255})
DefineFontColor("light-blue", {120, 180, 252}, dark, {200, 228, 255})
DefineFontColor("black", {0, 0, 0}, {96, 96, 96}, {40, 40, 40})
