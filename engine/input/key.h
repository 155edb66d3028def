#pragma once
// Keyboard keys by name, independent of any windowing library.

#include <optional>
#include <string_view>

namespace sr {

enum class Key : int {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Left, Right, Up, Down, Space, Return, Escape, Backspace, Tab, LeftShift, RightShift,
  LeftControl, RightControl, F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket,
  Count
};

inline constexpr int kKeyCount = int(Key::Count);

/// Name of a key as scenario files and settings spell it ("A", "Left", "Space", "F11").
std::string_view KeyName(Key key);
/// Key for a name; case-insensitive; also accepts "LeftArrow"/"RightArrow"/"UpArrow"/"DownArrow".
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace sr
