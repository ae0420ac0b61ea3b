/*
 * Edits UTF-8 text in a one-line field and in a box of rows. Key events go to handleKey, which
 * changes the text and the caret, scrolls the caret into view, marks the GUI dirty and tells
 * keyPressed whether to consume the event. Pasting feeds the clipboard back through handleKey byte
 * by byte, so pasted text obeys the same rules as typed text. The field also keeps a selection,
 * which has to change together with the caret; the box has none, but its caret row must stay a
 * valid index into the rows.
 */
#include "ui/gcn_text.h"

#include <algorithm>

#include <guichan/color.hpp>
#include <guichan/font.hpp>
#include <guichan/graphics.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/rectangle.hpp>

#include "tarvenoth/util.h"
#include "ui/gcn_ext.h"
#include "video/font.h"

// Inner margin of the text field: the text starts this many pixels right of its left edge.
static constexpr int TextFieldPadding = 2;

static bool IsCharacterKey(int key)
{
	return gcn::Key(key).isCharacter();
}

// ---------------------------------------------------------------------------------------
// Text field

EngineTextField::EngineTextField()
{
	setText("");
}

EngineTextField::EngineTextField(const std::string &text)
{
	setText(text);
}

void EngineTextField::setText(const std::string &text)
{
	mText = text;
	// The old caret may lie beyond the new text or inside one of its characters, so it is
	// corrected before the selection collapses onto it and the scrolling measures up to it.
	mCaretPosition = unsigned(Utf8CharStart(mText, mCaretPosition));
	collapse();
	scrollToCaret();
	MarkGuiDirty();
}

void EngineTextField::setCaretPosition(unsigned int position)
{
	mCaretPosition = unsigned(Utf8CharStart(mText, position));
	collapse();
	scrollToCaret();
}

// Restores the rule that selectionStart + selectionLength equals the caret, with nothing selected.
// Code that moves the caret must either call this or change selectionLength by the same number of
// bytes.
void EngineTextField::collapse()
{
	selectionStart = int(mCaretPosition);
	selectionLength = 0;
}

void EngineTextField::eraseSelection()
{
	if (!hasSelection()) {
		return;
	}
	// A selection made leftwards has a negative length: start 5 with length -2 covers bytes 3 and
	// 4, and the caret ends at 3.
	const int from = std::min(selectionStart, selectionStart + selectionLength);
	const int to = std::max(selectionStart, selectionStart + selectionLength);
	mText.erase(size_t(from), size_t(to - from));
	mCaretPosition = unsigned(from);
	collapse();
}

// Backspace at the start and Delete at the end return false when nothing is selected, so
// keyPressed leaves the event unconsumed. Left and Right count as used even where the caret cannot
// move.
bool EngineTextField::handleKey(int key, bool shift)
{
	const size_t caret = mCaretPosition;
	const size_t length = mText.size();
	bool handled = false;

	if (key == gcn::Key::LEFT) {
		if (caret > 0) {
			const size_t to = Utf8PrevChar(mText, caret);
			mCaretPosition = unsigned(to);
			if (shift) {
				// The start stays put as the anchor and only the length follows the caret:
				// stepping from 5 back over a two-byte character puts the caret at 3 and takes the
				// length from 0 to -2.
				selectionLength -= int(caret - to);
			} else {
				collapse();
			}
		} else if (!shift) {
			collapse();
		}
		handled = true;
	} else if (key == gcn::Key::RIGHT) {
		if (caret < length) {
			const size_t to = Utf8NextChar(mText, caret);
			mCaretPosition = unsigned(to);
			if (shift) {
				selectionLength += int(to - caret);
			} else {
				collapse();
			}
		} else if (!shift) {
			collapse();
		}
		handled = true;
	} else if (key == gcn::Key::DELETE) {
		if (hasSelection()) {
			eraseSelection();
			handled = true;
		} else if (caret < length) {
			mText.erase(caret, Utf8NextChar(mText, caret) - caret);
			collapse();
			handled = true;
		}
	} else if (key == gcn::Key::BACKSPACE || key == KeyCtrlH) {
		if (hasSelection()) {
			eraseSelection();
			handled = true;
		} else if (caret > 0) {
			const size_t from = Utf8PrevChar(mText, caret);
			mText.erase(from, caret - from);
			mCaretPosition = unsigned(from);
			collapse();
			handled = true;
		}
	} else if (key == gcn::Key::ENTER) {
		distributeActionEvent();
		handled = true;
	} else if (key == gcn::Key::HOME || key == KeyCtrlA) {
		if (shift) {
			// The caret moves back by its whole index, so the length drops by as much: start 2,
			// length 3, caret 5 become start 2, length -2, caret 0.
			selectionLength -= int(caret);
			mCaretPosition = 0;
		} else {
			mCaretPosition = 0;
			collapse();
		}
		handled = true;
	} else if (key == gcn::Key::END || key == KeyCtrlE) {
		if (shift) {
			selectionLength += int(length - caret);
			mCaretPosition = unsigned(length);
		} else {
			mCaretPosition = unsigned(length);
			collapse();
		}
		handled = true;
	} else if (key == KeyCtrlU) {
		mText.clear();
		mCaretPosition = 0;
		collapse();
		handled = true;
	} else if (key == KeyCtrlV) {
		eraseSelection();
		std::string pasted;
		if (GetClipboard(pasted) == 0) {
			// GetClipboard returns 0 when it has delivered text. Each nested call inserts at the
			// caret the previous one left, which keeps the characters in order.
			for (unsigned char c : pasted) {
				handleKey(c, false);
			}
			handled = true;
		}
	} else if (IsCharacterKey(key)) {
		eraseSelection();
		const std::string bytes = KeyToUtf8(key);
		// Uses mCaretPosition and not the copy taken at the top, because erasing the selection may
		// just have moved the caret. Key 233 becomes two bytes, so a caret at 3 goes to 5.
		mText.insert(mCaretPosition, bytes);
		mCaretPosition += unsigned(bytes.size());
		collapse();
		handled = true;
	}

	scrollToCaret();
	MarkGuiDirty();
	return handled;
}

void EngineTextField::keyPressed(gcn::KeyEvent &keyEvent)
{
	if (handleKey(keyEvent.getKey().getValue(), keyEvent.isShiftPressed())) {
		keyEvent.consume();
	}
}

void EngineTextField::mousePressed(gcn::MouseEvent &mouseEvent)
{
	if (mouseEvent.getButton() == gcn::MouseEvent::LEFT) {
		mCaretPosition = unsigned(getFont()->getStringIndexAt(mText, mouseEvent.getX() + mXScroll - TextFieldPadding));
		collapse();
		scrollToCaret();
		MarkGuiDirty();
	} else if (mouseEvent.getButton() == gcn::MouseEvent::MIDDLE) {
		std::string pasted;
		if (GetClipboard(pasted) == 0) {
			for (unsigned char c : pasted) {
				handleKey(c, false);
			}
		}
	}
}

void EngineTextField::mouseDragged(gcn::MouseEvent &mouseEvent)
{
	if (mouseEvent.getButton() != gcn::MouseEvent::LEFT) {
		return;
	}
	const int x = std::max(0, mouseEvent.getX() + mXScroll - TextFieldPadding);
	mCaretPosition = unsigned(getFont()->getStringIndexAt(mText, x));
	// The press left selectionStart at its own position, so a drag only recomputes the signed
	// length: pressed at byte 6 and dragged to byte 2 gives -4.
	selectionLength = int(mCaretPosition) - selectionStart;
	scrollToCaret();
	MarkGuiDirty();
	mouseEvent.consume();
}

int EngineTextField::textX() const
{
	return TextFieldPadding - mXScroll;
}

// Changes mXScroll only when the caret would leave the visible width. In a field 104 wide, 100
// pixels are visible: a caret at 130 scrolls by 30, and moving it back to 20 then scrolls to 20.
// Without a font nothing can be measured and the scroll stays.
void EngineTextField::scrollToCaret()
{
	const gcn::Font *font = getFont();
	if (!font) {
		return;
	}
	const int caretX = font->getWidth(mText.substr(0, mCaretPosition));
	const int visible = std::max(0, getWidth() - 2 * TextFieldPadding);
	if (caretX - mXScroll > visible) {
		mXScroll = caretX - visible;
	}
	if (caretX - mXScroll < 0) {
		mXScroll = caretX;
	}
	mXScroll = std::max(0, mXScroll);
}

void EngineTextField::draw(gcn::Graphics *graphics)
{
	gcn::Font *font = getFont();
	graphics->setColor(getBackgroundColor());
	graphics->fillRectangle(gcn::Rectangle(0, 0, getWidth(), getHeight()));

	// Painted after the background and before the text, so that the text stays on top. The sorted
	// ends keep the width from going negative.
	if (hasSelection()) {
		const int from = std::min(selectionStart, selectionStart + selectionLength);
		const int to = std::max(selectionStart, selectionStart + selectionLength);
		const int x1 = textX() + font->getWidth(mText.substr(0, size_t(from)));
		const int x2 = textX() + font->getWidth(mText.substr(0, size_t(to)));
		graphics->setColor(gcn::Color(127, 127, 127));
		graphics->fillRectangle(gcn::Rectangle(x1, 1, x2 - x1, font->getHeight()));
	}

	graphics->setColor(getForegroundColor());
	graphics->setFont(font);
	graphics->drawText(mText, textX(), 1);

	if (isFocused()) {
		drawCaret(graphics, textX() + font->getWidth(mText.substr(0, mCaretPosition)));
		graphics->setColor(getForegroundColor());
		graphics->drawRectangle(gcn::Rectangle(0, 0, getWidth(), getHeight()));
	}
}

// ---------------------------------------------------------------------------------------
// Text box

EngineTextBox::EngineTextBox() = default;

EngineTextBox::EngineTextBox(const std::string &text) : gcn::TextBox(text)
{
	setCaretRowColumn(0, 0);
}

void EngineTextBox::setCaretRow(int row)
{
	// With no rows the upper limit is -1 and the outer max makes the row 0; setCaretColumn then
	// adds that row. It also fits the old column to the new row, which may be shorter.
	mCaretRow = std::max(0, std::min(row, int(mTextRows.size()) - 1));
	setCaretColumn(mCaretColumn);
}

void EngineTextBox::setCaretColumn(int column)
{
	if (mTextRows.empty()) {
		mTextRows.push_back("");
	}
	mCaretRow = std::max(0, std::min(mCaretRow, int(mTextRows.size()) - 1));
	const std::string &row = mTextRows[size_t(mCaretRow)];
	// The column counts bytes. In a row holding one two-byte character, column 1 falls on its
	// second byte and moves on to 2, the end of the row.
	size_t c = size_t(std::max(0, std::min(column, int(row.size()))));
	// Forward past continuation bytes to the next character start.
	while (c < row.size() && (static_cast<unsigned char>(row[c]) & 0xC0) == 0x80) {
		++c;
	}
	mCaretColumn = int(c);
}

void EngineTextBox::setCaretRowColumn(int row, int column)
{
	mCaretRow = row;
	setCaretRow(row);
	// The column comes last because its limit depends on the row chosen before.
	setCaretColumn(column);
}

int EngineTextBox::pageRows() const
{
	const int fh = getFont() ? getFont()->getHeight() : 0;
	const int area = getParent() ? getParent()->getChildrenArea().height : getHeight();
	// An area of 100 with a font height of 14 gives 7 rows. The minimum of 1 lets Page Up and Page
	// Down move even in a very low area.
	return fh > 0 ? std::max(1, area / fh) : 1;
}

bool EngineTextBox::handleKey(int key)
{
	if (mTextRows.empty()) {
		mTextRows.push_back("");
	}
	// Relies on mCaretRow being a valid index. The reference dies when rows are inserted or erased
	// before it or the vector grows, so the branches below copy what they need first and do not
	// use it afterwards.
	std::string &row = mTextRows[size_t(mCaretRow)];
	const int last = int(mTextRows.size()) - 1;
	bool handled = true;

	if (key == gcn::Key::LEFT) {
		if (mCaretColumn > 0) {
			mCaretColumn = int(Utf8PrevChar(row, size_t(mCaretColumn)));
		} else if (mCaretRow > 0) {
			--mCaretRow;
			mCaretColumn = int(mTextRows[size_t(mCaretRow)].size());
		}
	} else if (key == gcn::Key::RIGHT) {
		if (mCaretColumn < int(row.size())) {
			mCaretColumn = int(Utf8NextChar(row, size_t(mCaretColumn)));
		} else if (mCaretRow < last) {
			++mCaretRow;
			mCaretColumn = 0;
		}
	} else if (key == gcn::Key::DOWN || key == gcn::Key::UP) {
		setCaretRow(mCaretRow + (key == gcn::Key::DOWN ? 1 : -1));
	} else if (key == gcn::Key::HOME) {
		mCaretColumn = 0;
	} else if (key == gcn::Key::END) {
		mCaretColumn = int(row.size());
	} else if (key == gcn::Key::ENTER && mEditable) {
		// The tail is copied and cut off before the insert, which may move all rows in memory.
		const std::string rest = row.substr(size_t(mCaretColumn));
		row.erase(size_t(mCaretColumn));
		mTextRows.insert(mTextRows.begin() + mCaretRow + 1, rest);
		++mCaretRow;
		mCaretColumn = 0;
	} else if (key == gcn::Key::BACKSPACE && mEditable && mCaretColumn != 0) {
		const size_t from = Utf8PrevChar(row, size_t(mCaretColumn));
		row.erase(from, size_t(mCaretColumn) - from);
		mCaretColumn = int(from);
	} else if (key == gcn::Key::BACKSPACE && mEditable && mCaretRow != 0) {
		// Joins the row to the one above. The caret takes the upper row's length before the
		// append, so it lands on the seam.
		const std::string joined = row;
		mTextRows.erase(mTextRows.begin() + mCaretRow);
		--mCaretRow;
		mCaretColumn = int(mTextRows[size_t(mCaretRow)].size());
		mTextRows[size_t(mCaretRow)] += joined;
	} else if (key == gcn::Key::DELETE && mEditable && mCaretColumn < int(row.size())) {
		row.erase(size_t(mCaretColumn), Utf8NextChar(row, size_t(mCaretColumn)) - size_t(mCaretColumn));
	} else if (key == gcn::Key::DELETE && mEditable && mCaretRow < last) {
		row += mTextRows[size_t(mCaretRow) + 1];
		mTextRows.erase(mTextRows.begin() + mCaretRow + 1);
	} else if (key == gcn::Key::PAGE_UP || key == gcn::Key::PAGE_DOWN) {
		setCaretRow(mCaretRow + (key == gcn::Key::PAGE_DOWN ? pageRows() : -pageRows()));
	} else if (key == gcn::Key::TAB && mEditable) {
		row.insert(size_t(mCaretColumn), "    ");
		mCaretColumn += 4;
	} else if (key == KeyCtrlV && mEditable) {
		std::string pasted;
		handled = GetClipboard(pasted) == 0;
		if (handled) {
			// A line feed has the value of the library's Enter key, so pasted lines become rows.
			for (unsigned char c : pasted) {
				handleKey(c);
			}
		}
	} else if (IsCharacterKey(key) && mEditable) {
		const std::string bytes = KeyToUtf8(key);
		row.insert(size_t(mCaretColumn), bytes);
		mCaretColumn += int(bytes.size());
	} else {
		// Reached by editing keys in a box that is not editable, and by Backspace at the very
		// start or Delete at the very end of the text.
		handled = false;
	}

	adjustSize();
	scrollToCaret();
	MarkGuiDirty();
	return handled;
}

void EngineTextBox::keyPressed(gcn::KeyEvent &keyEvent)
{
	if (handleKey(keyEvent.getKey().getValue())) {
		keyEvent.consume();
	}
}

void EngineTextBox::mousePressed(gcn::MouseEvent &mouseEvent)
{
	if (mouseEvent.getButton() == gcn::MouseEvent::LEFT) {
		const int fh = getFont()->getHeight();
		// With a font height of 14, a click at y 30 falls in row 2; a click below the text takes
		// the last row.
		const int row = fh > 0 ? mouseEvent.getY() / fh : 0;
		mCaretRow = std::max(0, std::min(row, int(mTextRows.size()) - 1));
		mCaretColumn = getFont()->getStringIndexAt(mTextRows[size_t(mCaretRow)], mouseEvent.getX());
		MarkGuiDirty();
	} else if (mouseEvent.getButton() == gcn::MouseEvent::MIDDLE) {
		// Goes through the key path so that a box that is not editable refuses the paste.
		handleKey(KeyCtrlV);
	}
}
