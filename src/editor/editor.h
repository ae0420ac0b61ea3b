#ifndef EDITOR_EDITOR_H
#define EDITOR_EDITOR_H

// The map editor's and the patch editor's running state, as the rest of the engine reads it.

enum EditorRunningType {
	EditorNotRunning = 0,
	EditorStarted = 1,
	EditorCommandLine = 2,
	EditorEditing = 4,
};

class CEditor
{
public:
	EditorRunningType Running = EditorNotRunning; // non-zero while the map editor runs
};

extern CEditor Editor;
extern bool PatchEditorRunning; // true while the patch editor's frame loop runs

#endif
