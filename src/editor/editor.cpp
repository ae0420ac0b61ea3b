#include "editor/editor.h"

CEditor Editor;
bool PatchEditorRunning = false;
