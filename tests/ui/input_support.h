#ifndef TESTS_UI_INPUT_SUPPORT_H
#define TESTS_UI_INPUT_SUPPORT_H

// An event table whose handlers record every call, and a fixture that starts each test
// from the input layer's initial state.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/input.h"
#include "video/video.h"

namespace input_test {

struct Call
{
	std::string Slot;
	unsigned A = 0;
	unsigned B = 0;
	int Modifiers = 0; // KeyModifiers as the handler saw them

	bool operator==(const Call &o) const
	{
		return Slot == o.Slot && A == o.A && B == o.B;
	}
};

inline std::ostream &operator<<(std::ostream &os, const Call &c)
{
	return os << c.Slot << "(" << c.A << ", " << c.B << ")";
}

inline std::vector<Call> &Calls()
{
	static std::vector<Call> calls;
	return calls;
}

inline void Record(const char *slot, unsigned a = 0, unsigned b = 0)
{
	Calls().push_back(Call{slot, a, b, KeyModifiers});
}

inline EventCallback RecordingCallbacks()
{
	EventCallback cb;
	cb.ButtonPressed = [](unsigned code) { Record("ButtonPressed", code); };
	cb.ButtonReleased = [](unsigned code) { Record("ButtonReleased", code); };
	cb.MouseMoved = [](int x, int y) { Record("MouseMoved", unsigned(x), unsigned(y)); };
	cb.MouseExit = [] { Record("MouseExit"); };
	cb.MouseEnter = [] { Record("MouseEnter"); };
	cb.KeyPressed = [](unsigned k, unsigned c) { Record("KeyPressed", k, c); };
	cb.KeyReleased = [](unsigned k, unsigned c) { Record("KeyReleased", k, c); };
	cb.KeyRepeated = [](unsigned k, unsigned c) { Record("KeyRepeated", k, c); };
	return cb;
}

inline void ResetInputState()
{
	DoubleClickDelay = 300;
	HoldClickDelay = 1000;
	LeaveStops = false;
	MouseButtons = 0;
	ClickButton = 0;
	ClickStartTime = 0;
	ClickPhase = 0;
	MouseEventTime = 0;
	LastMotionX = 0;
	LastMotionY = 0;
	HeldKey = 0;
	HeldKeyChar = 0;
	KeyEventTime = 0;
	LastPressedKey = 0;
	KeyModifiers = 0;
	MouseScrollBits = 0;
	KeyScrollBits = 0;
}

class InputTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ResetInputState();
		Calls().clear();
		cb = RecordingCallbacks();
	}
	void TearDown() override
	{
		ResetInputState();
		Calls().clear();
	}

	// The codes passed to one slot, in order.
	static std::vector<unsigned> Codes(const std::string &slot)
	{
		std::vector<unsigned> codes;
		for (const Call &c : Calls()) {
			if (c.Slot == slot) {
				codes.push_back(c.A);
			}
		}
		return codes;
	}

	// Calls the mouse time-out once per millisecond from one time to another, both included.
	void MouseFrames(unsigned from, unsigned to)
	{
		for (unsigned t = from; t != to + 1; ++t) {
			InputMouseTimeout(&cb, t);
		}
	}

	EventCallback cb;
};

} // namespace input_test

#endif
