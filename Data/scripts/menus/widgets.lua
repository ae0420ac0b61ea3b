--  Korrindel: what the menus are built from.
--
--  Every menu is a menu screen over the whole screen, with the waste at night behind it
--  (KorrindelMenu), or a dialog: a slab of basalt in the middle of the screen that leaves what
--  lies under it in sight (KorrindelDialog). The builders below add labels, buttons, check
--  boxes, radio buttons, sliders and lists to either. The pictures are drawn by
--  tools/make-demo-menu-media.py into graphics/ui/menu/; the sizes here follow that script.

local pictures = {}

-- A picture of the menus, loaded once and kept for the whole program (widgets do not own
-- the pictures they show).
function MenuPicture(name)
	local g = pictures[name]
	if not g then
		g = CGraphic:New("ui/menu/" .. name .. ".png")
		g:Load()
		pictures[name] = g
	end
	return g
end

Widget:setGlobalFont(Fonts.game)

-- Colours of the library's own parts (list boxes, drop-downs, text fields).
local basalt = Color(34, 29, 27, 255)
local ember = Color(236, 112, 28, 255)
local ash = Color(200, 186, 168, 255)

local function Colour(widget)
	widget:setBaseColor(basalt)
	widget:setBackgroundColor(basalt)
	widget:setForegroundColor(ash)
	return widget
end

-- --- the builders, methods of every menu made below ---

-- A label; with center, x is the middle of the text.
local function AddLabel(menu, text, x, y, font, center)
	local label = Label(text)
	label:setFont(font or Fonts.game)
	label:adjustSize()
	if center then
		x = x - label:getWidth() / 2
	end
	menu:add(label, x, y)
	return label
end

-- A text of several lines cut to the width.
local function AddText(menu, text, x, y, width)
	local label = MultiLineLabel(text)
	label:setFont(Fonts.game)
	label:setLineWidth(width)
	label:adjustSize()
	menu:add(label, x, y)
	return label
end

-- A basalt plate with a caption; key is the name of its hot key (the caption marks it with
-- "~!"). size is "button" (200 x 28) or "button-small" (120 x 24).
local function AddButton(menu, caption, key, x, y, action, size)
	size = size or "button"
	local button = ImageButton(caption)
	-- The plate is the button's whole look: no frame of the library's around it.
	button:setBorderSize(0)
	button:setNormalImage(MenuPicture(size))
	button:setPressedImage(MenuPicture(size .. "-pressed"))
	button:setDisabledImage(MenuPicture(size .. "-disabled"))
	if key then
		button:setHotKey(key)
	end
	button:setActionCallback(function() action(button) end)
	menu:add(button, x, y)
	return button
end

local function BoxPictures(box, shape)
	box:setBorderSize(0)
	box:setUncheckedNormalImage(MenuPicture(shape .. "-off"))
	box:setUncheckedPressedImage(MenuPicture(shape .. "-off-pressed"))
	box:setCheckedNormalImage(MenuPicture(shape .. "-on"))
	box:setCheckedPressedImage(MenuPicture(shape .. "-on-pressed"))
	box:adjustSize()
end

-- action gets the new state.
local function AddCheckBox(menu, caption, x, y, marked, action)
	local box = ImageCheckBox(caption, marked)
	BoxPictures(box, "checkbox")
	box:setActionCallback(function() action(box:isMarked()) end)
	menu:add(box, x, y)
	return box
end

-- One of a group of which one is marked; action is called when it becomes the marked one.
local function AddRadioButton(menu, caption, group, x, y, marked, action)
	local radio = ImageRadioButton(caption, group, marked)
	BoxPictures(radio, "radio")
	radio:setActionCallback(function() action() end)
	menu:add(radio, x, y)
	return radio
end

-- A slider from low to high; action gets the value as it moves.
local function AddSlider(menu, low, high, value, x, y, action)
	local slider = ImageSlider(low, high)
	slider:setBorderSize(0)
	slider:setBackgroundImage(MenuPicture("slider-track"))
	slider:setMarkerImage(MenuPicture("slider-marker"))
	slider:setSize(200, 14)
	slider:setStepLength((high - low) / 20)
	slider:setValue(value)
	slider:setActionCallback(function() action(slider:getValue()) end)
	menu:add(slider, x, y)
	return slider
end

-- A drop-down of the texts of list; action gets the chosen row (from 0).
local function AddDropDown(menu, list, x, y, width, action)
	local dropDown = Colour(DropDownWidget())
	dropDown:setFont(Fonts.game)
	dropDown:setList(list)
	dropDown:setSize(width, Fonts.game:Height() + 4)
	dropDown:setActionCallback(function() action(dropDown:getSelected()) end)
	menu:add(dropDown, x, y)
	return dropDown
end

-- A list box of the texts of list; action gets the chosen row (from 0).
local function AddListBox(menu, list, x, y, width, height, action)
	local listBox = Colour(ListBoxWidget(width, height))
	listBox:setFont(Fonts.game)
	listBox:setList(list)
	listBox:setActionCallback(function() action(listBox:getSelected()) end)
	menu:add(listBox, x, y)
	return listBox
end

local function AddTextField(menu, text, x, y, width)
	local field = Colour(TextField(text))
	field:setFont(Fonts.game)
	field:setSize(width, Fonts.game:Height() + 4)
	menu:add(field, x, y)
	return field
end

local function WithBuilders(menu)
	menu.addLabel = AddLabel
	menu.addText = AddText
	menu.addButton = AddButton
	menu.addCheckBox = AddCheckBox
	menu.addRadioButton = AddRadioButton
	menu.addSlider = AddSlider
	menu.addDropDown = AddDropDown
	menu.addListBox = AddListBox
	menu.addTextField = AddTextField
	return menu
end

-- A menu over the whole screen, with the waste at night behind it.
function KorrindelMenu()
	local menu = WithBuilders(MenuScreen())
	menu:add(ImageWidget(MenuPicture("background")), 0, 0)
	return menu
end

-- The slab of a dialog is this big; the builders place a dialog's widgets from its corner.
DialogWidth = 360
DialogHeight = 280

-- A dialog in the middle of the screen with its title at the top. The screens under it stay
-- in sight: the dialog draws them under its slab. x and y of the result are the slab's
-- corner.
function KorrindelDialog(title)
	local menu = WithBuilders(MenuScreen())
	menu:setDrawMenusUnder(true)
	menu.x = math.floor((Video.Width - DialogWidth) / 2)
	menu.y = math.floor((Video.Height - DialogHeight) / 2)
	menu:add(ImageWidget(MenuPicture("panel")), menu.x, menu.y)
	menu:addLabel(title, menu.x + DialogWidth / 2, menu.y + 16, Fonts.large, true)
	return menu
end

-- A question with yes and no. Over a game or the editor the dialog floats above it; in the
-- main menus it runs a loop of its own. onYes runs after the dialog has gone.
function RunConfirmMenu(question, onYes)
	local menu = KorrindelDialog(_("Are you sure?"))
	menu:addText(question, menu.x + 40, menu.y + 80, DialogWidth - 80)
	local stacked = GameRunning or Editor.Running ~= EditorNotRunning
	menu:addButton(_("~!Yes"), "y", menu.x + 40, menu.y + 200, function()
		if stacked then
			menu:stopAll()
		else
			menu:stop()
		end
		onYes()
	end, "button-small")
	menu:addButton(_("~!No"), "n", menu.x + DialogWidth - 160, menu.y + 200, function()
		menu:stop()
	end, "button-small")
	menu:run(not stacked)
end
