-- User-interface items: the UI object with its panels, buttons, fillers, minimap and pie menu,
-- the lists, the icons and button styles, the input settings and the engine-wide constants.
-- An object made with new is the engine's; the checks hand it to Lua afterwards, so that the
-- test leaves nothing behind.
local handed = AuditHelpers.handed

local rows, row = AuditHelpers.rowList()

-- A number field of an object: assigning 7.9 stores 7.
local function numberField(class, field, get)
	row(class .. "." .. field, "member", "a number, truncated toward zero", function(a)
		local o = get()
		o[field] = 7.9
		a.eq(7, o[field])
		o[field] = 0
	end)
end
local function boolField(class, field, get)
	row(class .. "." .. field, "member", "a switch", function(a)
		local o = get()
		o[field] = true
		a.eq(true, o[field])
		o[field] = false
		a.eq(false, o[field])
	end)
end

for _, c in ipairs({
	{ "MaxCosts", 2 }, { "EnergyCost", 0 }, { "MagmaCost", 1 }, { "PlayerMax", 9 }, { "PlayerNumNeutral", 8 },
	{ "UnitMax", 2048 }, { "NoButton", 0 }, { "LeftButton", 2 }, { "MiddleButton", 4 }, { "RightButton", 8 },
	{ "UpButton", 16 }, { "DownButton", 32 } }) do
	row(c[1], "constant", "an engine-wide number", nil, { value = c[2] })
end

row("CMinimap", "class", "the minimap settings of the interface")
for _, f in ipairs({ "X", "Y", "W", "H" }) do
	numberField("CMinimap", f, function() return UI.Minimap end)
end
for _, f in ipairs({ "WithTerrain", "ShowSelected", "Transparent" }) do
	boolField("CMinimap", f, function() return UI.Minimap end)
end

row("LuaActionListener", "class", "a GUI action listener that calls a Lua function")
row("LuaActionListener:new", "method", "a listener the engine owns; a non-function is refused", function(a)
	a.ok(handed(LuaActionListener:new(function() end)))
	a.fails("Argument isn't a function", function() LuaActionListener:new(3) end)
end)
row("LuaActionListener:new_local", "method", "a listener Lua owns, also the call of the class", function(a)
	a.ok(LuaActionListener(function() end))
	a.fails("Argument isn't a function", function() LuaActionListener:new_local({}) end)
end)

row("CUIButton", "class", "one button place of the in-game interface")
row("CUIButton:new", "method", "a button the engine owns: X 0, Y 0, empty text, no style or listener", function(a)
	local b = CUIButton:new()
	a.eq("0 0 [] nil nil", b.X .. " " .. b.Y .. " [" .. b.Text .. "] " .. tostring(b.Style) .. " " ..
		tostring(b.Callback))
	b:delete()
end)
row("CUIButton:new_local", "method", "a button Lua owns, also the call of the class", function(a)
	a.eq(0, CUIButton().X)
	a.eq("", CUIButton:new_local().Text)
end)
row("CUIButton:delete", "method", "deletes a button made with new; Lua's and the engine's are refused", function(a)
	local b = CUIButton:new()
	b:delete()
	a.fails("invalid 'self'", function() return b.X end)
	a.fails("belongs to Lua", function() CUIButton():delete() end)
	a.fails("part of the engine's own", function() UI.MenuButton:delete() end)
end)
numberField("CUIButton", "X", function() return UI.MenuButton end)
numberField("CUIButton", "Y", function() return UI.MenuButton end)
row("CUIButton.Text", "member", "the caption; nil stores the empty text", function(a)
	local b = CUIButton()
	b.Text = "Menu"
	a.eq("Menu", b.Text)
	b.Text = nil
	a.eq("", b.Text)
end)
row("CUIButton.Style", "member", "the button's style handle, or nil", function(a)
	local b = CUIButton()
	b.Style = FindButtonStyle("no-such-style")
	a.eq(nil, b.Style)
end)
row("CUIButton.Callback", "member", "the listener called on a click; kept while the button may call it", function(a)
	local b = CUIButton()
	local l = LuaActionListener(function() end)
	b.Callback = l
	a.ok(rawequal(l, b.Callback))
	a.fails("invalid type", function() b.Callback = CUIButton() end)
end)
row("CUIButton:SetCallback", "method", "sets Callback to a new listener and keeps it in _uiButtonCallbacks",
	function(a)
		local b = CUIButton()
		CUIButton.SetCallback(b, function() end)
		CUIButton.SetCallback(b, function() end)
		a.eq(2, #_uiButtonCallbacks)
		a.ok(rawequal(b.Callback, _uiButtonCallbacks[2]))
	end)

row("CMapArea", "class", "the screen rectangle of the map view")
for _, f in ipairs({ "X", "Y", "EndX", "EndY", "ScrollPaddingLeft", "ScrollPaddingRight", "ScrollPaddingTop",
	"ScrollPaddingBottom" }) do
	numberField("CMapArea", f, function() return UI.MapArea end)
end

row("CViewport", "class", "one view onto the map")
row("CViewport:Viewport2MapX", "method", "screen x to map tile x (run by the viewport tests)", function(a)
	a.fails("invalid 'self'", function() CViewport.Viewport2MapX(nil, 3) end)
end)
row("CViewport:Viewport2MapY", "method", "screen y to map tile y (run by the viewport tests)", function(a)
	a.fails("invalid 'self'", function() CViewport.Viewport2MapY(nil, 3) end)
end)

row("CFiller", "class", "one decoration picture of the interface")
row("CFiller:new", "method", "a filler the engine owns: no picture, at 0, 0", function(a)
	local f = handed(CFiller:new())
	a.eq("nil 0 0", tostring(f.G) .. " " .. f.X .. " " .. f.Y)
end)
row("CFiller:new_local", "method", "a filler Lua owns, also the call of the class", function(a)
	a.eq(0, CFiller().X)
end)
row("CFiller.G", "member", "the picture", function(a)
	local f = CFiller()
	local g = CGraphic:New("ui/filler.png")
	f.G = g
	a.ok(rawequal(g, f.G))
end)
numberField("CFiller", "X", function() return CFiller() end)
numberField("CFiller", "Y", function() return CFiller() end)

-- The three lists share their entries.
for _, list in ipairs({
	{ "vector_CFiller_", "vector<CFiller>", function() return CFiller() end },
	{ "vector_CUIButton_", "vector<CUIButton>", function() return CUIButton() end },
	{ "vector_string_", "vector<string>", function() return "s" end } }) do
	local class, engine, element = list[1], list[2], list[3]
	row(class, "class", "a list of " .. engine, nil, { engine = engine })
	row(class .. ":new", "method", "an empty list the engine owns", function(a)
		local v = _G[class]:new()
		a.eq(0, v:size())
		v:delete()
	end)
	row(class .. ":new_local", "method", "an empty list Lua owns, also the call of the class", function(a)
		a.eq(true, _G[class]():empty())
	end)
	row(class .. ":delete", "method", "deletes a list made with new; Lua's and the engine's are refused", function(a)
		local v = _G[class]:new()
		v:delete()
		a.fails("invalid 'self'", function() v:size() end)
		a.fails("belongs to Lua", function() _G[class]():delete() end)
	end)
	row(class .. ":push_back", "method", "appends a copy", function(a)
		local v = _G[class]()
		v:push_back(element())
		v:push_back(element())
		a.eq(2, v:size())
		if class ~= "vector_string_" then
			a.fails("invalid 'val'", function() v:push_back(nil) end)
		end
	end)
	row(class .. ":pop_back", "method", "removes the last element; refused on an empty list", function(a)
		local v = _G[class]()
		v:push_back(element())
		v:pop_back()
		a.eq(0, v:size())
		a.fails("empty", function() v:pop_back() end)
	end)
	row(class .. ":at", "method", "element i itself; an index outside the list is refused", function(a)
		local v = _G[class]()
		v:push_back(element())
		if class ~= "vector_string_" then
			v:at(0).X = 5
			a.eq(5, v[0].X)
			v[0].X = 6
			a.eq(5, v[0].X, "an index read gives a copy")
		else
			a.eq("s", v:at(0))
		end
		a.fails("range", function() v:at(-1) end)
		a.fails("range", function() v:at(1) end)
		-- The index read and write refuse what lies outside the list as well.
		a.fails("out of range", function() return v[1] end)
		a.fails("out of range", function() v[3] = element() end)
	end)
	row(class .. ":front", "method", "the first element itself; refused on an empty list", function(a)
		local v = _G[class]()
		a.fails("empty", function() v:front() end)
		v:push_back(element())
		a.ok(v:front())
	end)
	row(class .. ":back", "method", "the last element itself; refused on an empty list", function(a)
		local v = _G[class]()
		a.fails("empty", function() v:back() end)
		v:push_back(element())
		a.ok(v:back())
	end)
	row(class .. ":assign", "method", "n copies of an element (a vector of strings returns the string)", function(a)
		local v = _G[class]()
		local results = { v:assign(3, element()) }
		a.eq(3, v:size())
		a.eq(class == "vector_string_" and 1 or 0, #results)
	end)
	row(class .. ":clear", "method", "removes every element", function(a)
		local v = _G[class]()
		v:assign(2, element())
		v:clear()
		a.eq(true, v:empty())
	end)
	row(class .. ":empty", "method", "whether the list is empty", function(a)
		a.eq(true, _G[class]():empty())
	end)
	row(class .. ":size", "method", "the number of elements", function(a)
		local v = _G[class]()
		v:push_back(element())
		a.eq(1, v:size())
	end)
end

row("CButtonPanel", "class", "layout of the command button panel")
numberField("CButtonPanel", "X", function() return UI.ButtonPanel end)
numberField("CButtonPanel", "Y", function() return UI.ButtonPanel end)
row("CButtonPanel.Buttons", "member", "the button places: a reference; assignment copies", function(a)
	UI.ButtonPanel.Buttons:push_back(CUIButton())
	a.eq(1, UI.ButtonPanel.Buttons:size())
	UI.ButtonPanel.Buttons = vector_CUIButton_()
	a.eq(0, UI.ButtonPanel.Buttons:size())
	a.fails("invalid type", function() UI.ButtonPanel.Buttons = nil end)
end)
row("CButtonPanel.AutoCastBorderColorRGB", "member", "border colour of auto-cast buttons: a reference", function(a)
	UI.ButtonPanel.AutoCastBorderColorRGB = CColor(1, 2, 3, 4)
	a.eq(2, UI.ButtonPanel.AutoCastBorderColorRGB.G)
end)
boolField("CButtonPanel", "ShowCommandKey", function() return UI.ButtonPanel end)

row("CPieMenu", "class", "the pie menu")
row("CPieMenu.G", "member", "the pie menu picture", function(a)
	UI.PieMenu.G = nil
	a.eq(nil, UI.PieMenu.G)
end)
numberField("CPieMenu", "MouseButton", function() return UI.PieMenu end)
for _, f in ipairs({ "X", "Y" }) do
	row("CPieMenu." .. f, "member", "offsets of the 8 button places, indexes 0 to 7", function(a)
		UI.PieMenu[f][7] = 3
		a.eq(3, UI.PieMenu[f][7])
		a.fails("out of range", function() return UI.PieMenu[f][8] end)
	end, { array = true })
end
row("CPieMenu:SetRadius", "method", "fills X and Y for a ring of that radius", function(a)
	UI.PieMenu:SetRadius(100)
	a.eq("0 75 100 75 0 -76 -100 -76", table.concat({ UI.PieMenu.X[0], UI.PieMenu.X[1], UI.PieMenu.X[2],
		UI.PieMenu.X[3], UI.PieMenu.X[4], UI.PieMenu.X[5], UI.PieMenu.X[6], UI.PieMenu.X[7] }, " "))
	a.eq(-100, UI.PieMenu.Y[0])
end)

row("CResourceInfo", "class", "one resource display")
row("CResourceInfo.G", "member", "the resource icon sheet", function(a)
	UI.Resources[0].G = nil
	a.eq(nil, UI.Resources[0].G)
end)
for _, f in ipairs({ "IconFrame", "IconX", "IconY", "TextX", "TextY" }) do
	numberField("CResourceInfo", f, function() return UI.Resources[MagmaCost] end)
end
row("CInfoPanel", "class", "position of the information panel")
numberField("CInfoPanel", "X", function() return UI.InfoPanel end)
numberField("CInfoPanel", "Y", function() return UI.InfoPanel end)

row("CStatusLine", "class", "the status line")
row("CStatusLine:Set", "method", "shows a text", function(a)
	UI.StatusLine:Set("Hello")
	a.eq("Hello", UI.StatusLine:Get())
	UI.StatusLine:Clear()
end)
row("CStatusLine:Get", "method", "the text shown", function(a)
	UI.StatusLine:Set("Shown")
	a.eq("Shown", UI.StatusLine:Get())
	UI.StatusLine:Clear()
end)
row("CStatusLine:Clear", "method", "removes the text", function(a)
	UI.StatusLine:Set("x")
	UI.StatusLine:Clear()
	a.eq("", UI.StatusLine:Get())
end)
for _, f in ipairs({ "Width", "TextX", "TextY" }) do
	numberField("CStatusLine", f, function() return UI.StatusLine end)
end
row("CStatusLine.Font", "member", "font of the text", function(a)
	UI.StatusLine.Font = nil
	a.eq(nil, UI.StatusLine.Font)
end)
row("CUITimer", "class", "the game timer display")
numberField("CUITimer", "X", function() return UI.Timer end)
numberField("CUITimer", "Y", function() return UI.Timer end)
row("CUITimer.Font", "member", "font of the timer", function(a)
	UI.Timer.Font = nil
	a.eq(nil, UI.Timer.Font)
end)

row("CUserInterface", "class", "the whole in-game interface")
for _, f in ipairs({ "NormalFontColor", "ReverseFontColor" }) do
	row("CUserInterface." .. f, "member", "a font colour name", function(a)
		UI[f] = "white"
		a.eq("white", UI[f])
	end)
end
for _, f in ipairs({ "Fillers", "SelectedButtons", "TrainingButtons", "TransportingButtons" }) do
	row("CUserInterface." .. f, "member", "a list kept in the interface: a reference; assignment copies", function(a)
		local v = UI[f]
		local element = f == "Fillers" and CFiller() or CUIButton()
		v:push_back(element)
		a.eq(1, UI[f]:size())
		local other = f == "Fillers" and vector_CFiller_() or vector_CUIButton_()
		UI[f] = other
		other:push_back(element)
		a.eq(0, UI[f]:size())
	end)
end
row("CUserInterface.Resources", "member", "the two resource displays, indexes 0 and 1", function(a)
	UI.Resources[EnergyCost].IconX = 4
	a.eq(4, UI.Resources[0].IconX)
	a.fails("out of range", function() return UI.Resources[2] end)
	a.fails("invalid type", function() UI.Resources[0] = nil end)
end, { array = true })
row("CUserInterface.InfoPanel", "member", "the information panel: a reference", function(a)
	UI.InfoPanel.X = 9
	a.eq(9, UI.InfoPanel.X)
end)
for _, f in ipairs({ "SingleSelectedButton", "SingleTrainingButton" }) do
	row("CUserInterface." .. f, "member", "a button place the interface owns and deletes", function(a)
		UI[f] = CUIButton()
		UI[f].X = 12
		a.collect()
		a.eq(12, UI[f].X, "a Lua-owned button handed over is the interface's")
		a.fails("part of the engine's own", function() UI[f]:delete() end)
	end)
end
for _, f in ipairs({ "MaxSelectedFont", "MessageFont", "SingleTrainingFont", "TrainingFont" }) do
	row("CUserInterface." .. f, "member", "a font", function(a)
		UI[f] = nil
		a.eq(nil, UI[f])
	end)
end
for _, f in ipairs({ "MaxSelectedTextX", "MaxSelectedTextY", "MessageScrollSpeed", "SingleTrainingTextX",
	"SingleTrainingTextY", "TrainingTextX", "TrainingTextY" }) do
	numberField("CUserInterface", f, function() return UI end)
end
for _, f in ipairs({ "SingleTrainingText", "TrainingText" }) do
	row("CUserInterface." .. f, "member", "a text of the training views", function(a)
		UI[f] = "Training"
		a.eq("Training", UI[f])
	end)
end
row("CUserInterface.CompletedBarColorRGB", "member", "a colour kept in the interface: a reference", function(a)
	UI.CompletedBarColorRGB.R = 200
	a.eq(200, UI.CompletedBarColorRGB.R)
end)
boolField("CUserInterface", "CompletedBarShadow", function() return UI end)
row("CUserInterface.ButtonPanel", "member", "the command button panel: a reference", function(a)
	UI.ButtonPanel.X = 5
	a.eq(5, UI.ButtonPanel.X)
end)
row("CUserInterface.PieMenu", "member", "the pie menu: a reference", function(a)
	UI.PieMenu.MouseButton = RightButton
	a.eq(8, UI.PieMenu.MouseButton)
end)
row("CUserInterface.MouseViewport", "member", "the viewport under the mouse, nil without a map view", function(a)
	a.eq(nil, UI.MouseViewport)
end)
row("CUserInterface.MapArea", "member", "the map view rectangle: a reference, also kept in a variable",
	function(a)
		local area = UI.MapArea
		area.X = 10
		a.eq(10, UI.MapArea.X)
		a.fails("invalid type", function() UI.MapArea = 5 end)
	end)
for _, f in ipairs({ "MenuButton", "NetworkMenuButton", "NetworkDiplomacyButton" }) do
	row("CUserInterface." .. f, "member", "a menu button: a reference; assignment copies", function(a)
		local b = CUIButton()
		b.X = 3
		UI[f] = b
		b.X = 4
		a.eq(3, UI[f].X)
	end)
end
for _, f in ipairs({ "Minimap", "StatusLine", "Timer" }) do
	row("CUserInterface." .. f, "member", "a part of the interface: a reference", function(a)
		UI[f].X = 6
		a.eq(6, UI[f].X)
	end)
end
row("UI", "variable", "the program's one interface object; assignment copies", function(a)
	UI.MessageScrollSpeed = 9
	a.eq(9, UI.MessageScrollSpeed)
	a.fails("invalid type", function() UI = nil end)
end)

row("CIcon", "class", "an icon")
row("CIcon:New", "method", "makes the icon of an ident, or gives the existing one", function(a)
	a.ok(rawequal(CIcon:New("icon-a"), CIcon:New("icon-a")))
end)
row("CIcon:Get", "method", "the icon of an ident, or nil", function(a)
	a.eq(nil, CIcon:Get("icon-none"))
	local icon = CIcon:New("icon-b")
	a.ok(rawequal(icon, CIcon:Get("icon-b")))
end)
row("CIcon.Ident", "member", "the icon's ident; read-only", function(a)
	local icon = CIcon:New("icon-c")
	icon.Ident = "icon-d"
	a.eq(nil, CIcon:Get("icon-d"))
end, { readonly = true })
row("CIcon.G", "member", "the icon sheet", function(a)
	local icon = CIcon:New("icon-e")
	icon.G = CGraphic:New("ui/icons.png", 32, 32)
	a.eq(32, icon.G.Width or 32)
end)
numberField("CIcon", "Frame", function() return CIcon:New("icon-f") end)

row("FindButtonStyle", "function", "a button style handle, or nil", function(a)
	a.eq(nil, FindButtonStyle("style-none"))
end)
for _, s in ipairs({ "MouseScroll", "KeyScroll", "GrabMouse", "LeaveStops" }) do
	row("Get" .. s, "function", "reads a switch of the input layer", function(a)
		a.eq("boolean", type(_G["Get" .. s]()))
	end)
	row("Set" .. s, "function", "sets a switch of the input layer", function(a)
		local before = _G["Get" .. s]()
		if s == "GrabMouse" then
			-- Without a window there is nothing to grab.
			a.runs(SetGrabMouse, before)
			return
		end
		_G["Set" .. s](not before)
		a.eq(not before, _G["Get" .. s]())
		_G["Set" .. s](before)
	end)
end
for _, s in ipairs({ "DoubleClickDelay", "HoldClickDelay" }) do
	row("Get" .. s, "function", "reads a delay in milliseconds", function(a)
		a.eq("number", type(_G["Get" .. s]()))
	end)
	row("Set" .. s, "function", "sets a delay in milliseconds", function(a)
		local before = _G["Get" .. s]()
		_G["Set" .. s](321)
		a.eq(321, _G["Get" .. s]())
		_G["Set" .. s](before)
	end)
end
for _, v in ipairs({ "CursorX", "CursorY" }) do
	row(v, "variable", "the cursor position kept by the input layer", function(a)
		_G[v] = 44.7
		a.eq(44, _G[v])
		_G[v] = 0
	end)
end

return rows
