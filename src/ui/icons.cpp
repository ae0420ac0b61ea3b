/*
 * Keeps the icons by name, loads their graphics and draws them plain or as buttons. Scripts' icons
 * come into being through CIcon::New, LoadIcons then loads their sheets and corrects their frames,
 * and CleanIcons deletes them. IconMap finds an icon by name, while IconList holds each created
 * icon once and drives loading and deletion.
 */
#include "ui/icons.h"

#include <cstdio>

#include "bindings/script_handles.h"
#include "game/player.h"
#include "tarvenoth/tarvenoth.h"
#include "ui/button_style.h"
#include "ui/interface.h"
#include "ui/mainscr.h"
#include "unit/unittype.h"
#include "video/graphic.h"

std::map<std::string, CIcon *> IconMap;
std::vector<CIcon *> IconList;

CIcon *CIcon::New(const std::string &ident)
{
	CIcon *&entry = IconMap[ident];
	// Also true for a name that Get looked up earlier, since that lookup leaves a null entry in
	// the map.
	if (!entry) {
		entry = new CIcon(ident);
		IconList.push_back(entry);
	}
	return entry;
}

CIcon *CIcon::Get(const std::string &ident)
{
	return IconMap[ident];
}

CIcon::~CIcon()
{
	ForgetScriptHandles(this);
	CGraphic::Free(G);
}

void CIcon::DrawIcon(const CPlayer &player, int x, int y) const
{
	if (!G) {
		return;
	}
	if (auto *pcg = dynamic_cast<CPlayerColorGraphic *>(G)) {
		pcg->DrawPlayerColorFrameClip(player.Index, Frame, x, y);
	} else {
		G->DrawFrameClip(Frame, x, y);
	}
}

void CIcon::DrawUnitIcon(const CPlayer &, const ButtonStyle &style, unsigned flags, int x, int y,
                         const std::string &text) const
{
	// Works on a copy, as the caller's style is const and must not keep this icon's sprite.
	ButtonStyle s(style);
	for (ButtonStateStyle *state : {&s.Default, &s.Hover, &s.Clicked}) {
		state->Sprite = G;
		state->Frame = Frame;
	}
	if ((flags & ButtonDrawAutoCast) && !(flags & ButtonDrawActive)) {
		s.Default.BorderColorRGB = UI.ButtonPanel.AutoCastBorderColorRGB;
		s.Default.BorderColor = 0;
	}
	DrawUIButton(&s, flags, x, y, text);
}

void IconConfig::Load()
{
	Icon = CIcon::Get(Name);
	if (!Icon) {
		fprintf(stderr, "Can't find icon %s\n", Name.c_str());
		ExitFatal(-1);
	}
}

void InitIcons()
{
}

void LoadIcons()
{
	for (CIcon *icon : IconList) {
		// An icon the scripts gave no sheet has nothing to load or draw.
		if (!icon->G) {
			fprintf(stderr, "Icon %s has no graphic\n", icon->Ident.c_str());
			continue;
		}
		icon->G->Load();
		ShowLoadProgress("Icons %s", icon->G->File.c_str());
		// A frame the sheet does not have, a negative one too, falls back to the first.
		if (icon->Frame < 0 || icon->Frame >= icon->G->NumFrames) {
			icon->Frame = 0;
		}
	}
}

void CleanIcons()
{
	for (CIcon *icon : IconList) {
		delete icon;
	}
	IconList.clear();
	IconMap.clear();
}

void IconCclRegister()
{
}
