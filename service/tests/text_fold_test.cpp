// Case folding used by title and user search.

#include <gtest/gtest.h>

#include "text/fold.h"

namespace kivora::service {
namespace {

TEST(FoldText, FoldsLatinAndCyrillicAlike) {
  struct Case { const char* a; const char* b; };
  // The pairs differ in case and in ё against е, which must fold to the same letter.
  for (const auto& c : {Case{"САД МЕДНЫХ", "сад медных"}, Case{"Ёлка", "елка"}, Case{"ёЖ", "ЕЖ"},
                        Case{"Kivora", "KIVORA"}, Case{"Дуэль на Перьях", "дуэль НА перьях"}})
    EXPECT_EQ(fold_text(c.a), fold_text(c.b)) << c.a << " / " << c.b;
  // Spaces are kept, not trimmed.
  EXPECT_NE(fold_text("сад"), fold_text("сад "));
}

TEST(FoldText, RefusesInvalidUtf8) {
  // A lead byte without its continuation byte.
  EXPECT_FALSE(fold_text("\xd0").has_value());
  // Valid UTF-8, but an embedded zero byte is refused too; length 3 keeps it in the string.
  EXPECT_FALSE(fold_text(std::string("a\0b", 3)).has_value());
}

}  // namespace
}  // namespace kivora::service
