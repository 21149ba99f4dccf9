// The names of the program's own pictures, which the window layer draws.
#pragma once

namespace sentrel::pictures {

// A wide banner with the product's name, for the welcome window and the about page.
inline constexpr const char* kBanner = "sentrel_banner";
// The product's shield, for the first page and the about page.
inline constexpr const char* kShield = "sentrel_shield";

}  // namespace sentrel::pictures
