// Material properties by name, PNG decoding and sprites.

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/render/texture_decode.h"
#include "tests/support/temp_dir.h"

namespace sr {
namespace {

// Values go in under shader-style names and come out through the dedicated getters, so the test
// fails if a name and its getter stop sharing storage.
TEST(Material, NamedPropertiesReachTheMainColourTextureAndEmission) {
  MaterialPtr water = Material::Create("Water");
  water->SetColor("_Color", {0.1f, 0.2f, 0.3f, 0.4f});
  // The fourth component has no counterpart on reading: Emission() gives back a Vec3 of the first
  // three.
  water->SetColor("_EmissionColor", {1, 0.5f, 0, 1});
  water->SetTextureOffset("_MainTex", {0.25f, -0.5f});
  water->SetTextureScale("_MainTex", {2, 3});
  TexturePtr tex = Texture::Solid({1, 1, 1, 1});
  water->SetTexture("_MainTex", tex);
  EXPECT_EQ(water->Color(), Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(water->GetColor("_Color"), water->Color());
  EXPECT_EQ(water->Emission(), Vec3(1, 0.5f, 0));
  EXPECT_EQ(water->MainTextureOffset(), Vec2(0.25f, -0.5f));
  EXPECT_EQ(water->GetTextureScale("_MainTex"), Vec2(2, 3));
  EXPECT_EQ(water->MainTexture(), tex);

  Log::Capture log;
  // The unknown name is set twice on purpose: the count of 1 below shows that a repeat is not
  // logged again, while "_BumpMap" still gets its own message. Neither may spill into the main
  // colour or offset.
  water->SetColor("_Colour", {1, 0, 0, 1});
  water->SetColor("_Colour", {1, 0, 0, 1});
  water->SetTextureOffset("_BumpMap", {9, 9});
  EXPECT_EQ(water->Color(), Vec4(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_EQ(water->MainTextureOffset(), Vec2(0.25f, -0.5f));
  EXPECT_EQ(log.Count("Material \"Water\" has no property \"_Colour\""), 1);
  EXPECT_EQ(log.Count("Material \"Water\" has no property \"_BumpMap\""), 1);
}

TEST(Material, CloneIsIndependent) {
  MaterialPtr red = Material::Create("Lamp", {1, 0, 0, 1}, Shading::Unlit, BlendMode::Additive);
  // Set after Create and before Clone, so the check on the copy covers a field that was not one of
  // Create's arguments.
  red->vertexColors = true;
  MaterialPtr copy = red->Clone();
  copy->SetMainColor({0, 1, 0, 1});
  EXPECT_EQ(red->Color(), Vec4(1, 0, 0, 1));
  EXPECT_NE(copy->Id(), red->Id());
  EXPECT_EQ(copy->blend, BlendMode::Additive);
  EXPECT_TRUE(copy->vertexColors);
}

// Takes tightly packed RGBA rows, top row first, so topFirst must hold w * h * 4 bytes.
std::string EncodePng(int w, int h, const std::vector<uint8_t>& topFirst) {
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        // Appending matters because a stb writer may hand over its output in several pieces.
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
      },
      &out, w, h, 4, topFirst.data(), w * 4);
  return out;
}

TEST(Texture, DecodesPngWithTheBottomRowFirst) {
  // 3x2: top row red, green, blue; bottom row white, black, half-transparent grey.
  std::vector<uint8_t> px = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                             255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};
  std::string png = EncodePng(3, 2, px);
  TexturePtr t = Texture::FromPngBytes(
      std::span(reinterpret_cast<const uint8_t*>(png.data()), png.size()), "test.png");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Width(), 3);
  EXPECT_EQ(t->Height(), 2);
  // y counts from the bottom, so the first row given to the encoder is read back at y = 1.
  EXPECT_EQ(t->GetPixel(0, 1), Vec4(1, 0, 0, 1));
  EXPECT_EQ(t->GetPixel(2, 1), Vec4(0, 0, 1, 1));
  EXPECT_EQ(t->GetPixel(0, 0), Vec4(1, 1, 1, 1));
  // 128 / 255 is about 0.502, hence the tolerance.
  EXPECT_NEAR(t->GetPixel(2, 0).a, 0.5f, 0.01f);
  // x = 3 is one past the last column; it reads as zeros, not as a pixel of the next row.
  EXPECT_EQ(t->GetPixel(3, 0), Vec4(0.0f));
}

TEST(Texture, BadDataGivesNothingAndSaysWhy) {
  Log::Capture log;
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(Texture::FromPngBytes(junk, "icon.png"));
  EXPECT_FALSE(Texture::FromPngBytes({}, "empty.png"));
  EXPECT_FALSE(Texture::FromPngFile("/nonexistent/skyramp.png"));
  EXPECT_FALSE(Texture::Create(0, 4));
  auto lines = log.Lines();
  // One line for each failed call, in call order; the indexing below depends on exactly four.
  ASSERT_EQ(lines.size(), 4u);
  // rfind with position 0 is a prefix test, which leaves the decoder's own reason after the
  // bracket open.
  EXPECT_EQ(lines[0].text.rfind("Texture \"icon.png\": not a readable image (", 0), 0u)
      << lines[0].text;
  EXPECT_EQ(lines[1].text, "Texture \"empty.png\": no image data");
  EXPECT_EQ(lines[2].text, "Texture file /nonexistent/skyramp.png cannot be read");
  // No name was passed to Create, so the message shows "Texture" in its place.
  EXPECT_EQ(lines[3].text, "Texture \"Texture\": size 0x4 is outside 1..16384");
}

std::string EncodeJpeg(int w, int h) {
  // Three channels here, not four. This 90 is the grey level of every byte; the one passed to the
  // writer is the JPEG quality.
  std::vector<uint8_t> px(size_t(w) * size_t(h) * 3, 90);
  std::string out;
  stbi_write_jpg_to_func(
      [](void* ctx, void* data, int size) {
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size_t(size));
      },
      &out, w, h, 3, px.data(), 90);
  return out;
}

// The span only borrows the string's bytes, so the string must outlive it.
std::span<const uint8_t> Bytes(const std::string& s) {
  return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The PNG loses its last 20 bytes: the 12-byte end chunk and the tail of the image data. The size
// stands near the start of the file, so a cut file still reports format and size, with only
// complete turning false.
TEST(Texture, ProbeReadsTheHeaderAndSeesACutOffFile) {
  const std::string png = EncodePng(300, 200, std::vector<uint8_t>(300 * 200 * 4, 7));
  const std::string jpeg = EncodeJpeg(64, 48);
  struct Case {
    const char* what;
    std::string bytes;
    std::optional<ImageFormat> format;  // nullopt: not an image
    int width, height;
    bool complete;
  } const cases[] = {
      {"PNG", png, ImageFormat::Png, 300, 200, true},
      {"PNG cut short", png.substr(0, png.size() - 20), ImageFormat::Png, 300, 200, false},
      {"JPEG", jpeg, ImageFormat::Jpeg, 64, 48, true},
      {"JPEG cut short", jpeg.substr(0, jpeg.size() / 2), ImageFormat::Jpeg, 64, 48, false},
      {"text", "<html>not an image</html>", std::nullopt, 0, 0, false},
      {"empty", "", std::nullopt, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    const std::optional<ImageInfo> info = Texture::Probe(Bytes(c.bytes), &why);
    // Must be an ASSERT: past it, a filled info means c.format is filled too and can be
    // dereferenced.
    ASSERT_EQ(info.has_value(), c.format.has_value());
    if (!info) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(info->format, *c.format);
    EXPECT_EQ(info->width, c.width);
    EXPECT_EQ(info->height, c.height);
    EXPECT_EQ(info->complete, c.complete);
  }
}

TEST(TextureDecode, DecodesOffTheCallerAndRefusesWhatIsPastTheLimits) {
  std::vector<uint8_t> px(size_t(300) * 200 * 4, 0);
  // Only red and alpha are set, giving opaque (200, 0, 0) and the 200 / 255 expected below.
  for (size_t i = 0; i < px.size(); i += 4) px[i] = 200, px[i + 3] = 255;
  const std::string png = EncodePng(300, 200, px);
  Log::Capture log;
  // The limit is inclusive: a 300-pixel side passes with maxSide 300 and is refused with 299.
  TextureDecode decode = TextureDecode::Start(png, "big.png", {.maxSide = 300});
  TexturePtr texture = decode.Take();  // waits for the worker
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 300);
  EXPECT_EQ(texture->Height(), 200);
  EXPECT_NEAR(texture->GetPixel(299, 199).r, 200.0f / 255.0f, 1e-6f);
  EXPECT_TRUE(decode.IsDone());
  EXPECT_FALSE(decode.Take()) << "taken once";

  TextureDecode tooBig = TextureDecode::Start(png, "big.png", {.maxSide = 299});
  // Checked before Take, which could wait; a refusal left to the worker might not be done yet.
  EXPECT_TRUE(tooBig.IsDone()) << "refused from the header, at once";
  EXPECT_FALSE(tooBig.Take());
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Texture \"big.png\": 300x200 pixels; at most 299 a side is decoded"));
  TextureDecode junk = TextureDecode::Start("not an image", "junk.png");
  EXPECT_TRUE(junk.IsDone());
  EXPECT_FALSE(junk.Take());
  // A decode that was never started counts as done, so Take returns empty instead of waiting.
  TextureDecode nothing;
  EXPECT_TRUE(nothing.IsDone());
  EXPECT_FALSE(nothing.Take());
}

TEST(Texture, ReadsPngFiles) {
  const test::TempDir dir("texture");
  const auto path = dir / "texture.png";
  std::vector<uint8_t> px(4 * 4 * 4, 200);
  std::string png = EncodePng(4, 4, px);
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(path, std::ios::binary) << png;
  TexturePtr t = Texture::FromPngFile(path);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->Width(), 4);
  EXPECT_EQ(t->Pixels().size(), 64u);
}

TEST(Sprite, RegionPivotAndPixelsPerUnit) {
  TexturePtr sheet = Texture::Create(256, 128);
  SpritePtr s = Sprite::Create(sheet, {64, 32, 64, 32}, {0.5f, 0}, 40);
  ASSERT_TRUE(s);
  PixelRect uv = s->UvRect();
  // The region is divided by the sheet size: 64 / 256 across and 32 / 128 up, both 0.25.
  EXPECT_FLOAT_EQ(uv.x, 0.25f);
  EXPECT_FLOAT_EQ(uv.y, 0.25f);
  EXPECT_FLOAT_EQ(uv.width, 0.25f);
  EXPECT_FLOAT_EQ(uv.height, 0.25f);
  // Pixels over pixels per unit: 64 / 40 = 1.6 and 32 / 40 = 0.8.
  EXPECT_EQ(s->WorldSize(), Vec2(1.6f, 0.8f));
  EXPECT_EQ(Sprite::Whole(sheet)->rect.width, 256.0f);

  Log::Capture log;
  // 200 + 100 = 300 runs past the sheet's 256 columns. The other two fail on a null texture and on
  // zero pixels per unit, and each refusal logs one line.
  EXPECT_FALSE(Sprite::Create(sheet, {200, 0, 100, 10}));
  EXPECT_FALSE(Sprite::Create(nullptr, {0, 0, 1, 1}));
  EXPECT_FALSE(Sprite::Create(sheet, {0, 0, 1, 1}, {}, 0));
  EXPECT_EQ(log.Lines().size(), 3u);
}

}  // namespace
}  // namespace sr
