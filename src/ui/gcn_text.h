#ifndef UI_GCN_TEXT_H
#define UI_GCN_TEXT_H

// Text editing in the menus: the widget library's text field and text box made to edit
// UTF-8 text (characters of one to three bytes), with a selection and the control keys in
// the text field and pasting from the clipboard in both. Carets and selections are byte
// indexes on character starts; nothing here throws, whatever bytes a script sets.

#include <string>

#include <guichan/key.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/textfield.hpp>

// The control characters that the SDL adapter delivers with Ctrl held.
enum ControlKeys {
	KeyCtrlA = 1,  // to the start, as Home
	KeyCtrlE = 5,  // to the end, as End
	KeyCtrlH = 8,  // as Backspace
	KeyCtrlU = 21, // empties the field
	KeyCtrlV = 22, // pastes the clipboard
};

class EngineTextField : public gcn::TextField
{
public:
	EngineTextField();
	explicit EngineTextField(const std::string &text);

	// The caret and the selection stay inside the new text.
	void setText(const std::string &text);
	// Moved back to the start of the character it falls in, at most to the end.
	void setCaretPosition(unsigned int position);

	// The selection: a start and a signed length of bytes (negative when it extends to the
	// left of its start); its far end is always the caret.
	int getSelectionStart() const { return selectionStart; }
	int getSelectionLength() const { return selectionLength; }

	// One key, as the key handler takes it; true when the field used the key (a key it did
	// not use goes on to the hot keys).
	bool handleKey(int key, bool shift);

	void keyPressed(gcn::KeyEvent &keyEvent) override;
	void mousePressed(gcn::MouseEvent &mouseEvent) override;
	void mouseDragged(gcn::MouseEvent &mouseEvent) override;
	void draw(gcn::Graphics *graphics) override;

private:
	bool hasSelection() const { return selectionLength != 0; }
	void collapse();
	// Erases the selection; the caret goes to where it began.
	void eraseSelection();
	void scrollToCaret();
	int textX() const;

	int selectionStart = 0;
	int selectionLength = 0;
};

class EngineTextBox : public gcn::TextBox
{
public:
	EngineTextBox();
	explicit EngineTextBox(const std::string &text);

	// The column is kept within the caret row and moved forward to a character start.
	void setCaretColumn(int column);
	void setCaretRow(int row);
	void setCaretRowColumn(int row, int column);

	bool handleKey(int key);

	void keyPressed(gcn::KeyEvent &keyEvent) override;
	void mousePressed(gcn::MouseEvent &mouseEvent) override;

private:
	// Rows that fit into the parent's drawing area, at least one.
	int pageRows() const;
};

#endif
