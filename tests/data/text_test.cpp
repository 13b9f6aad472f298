/*
 * Tests the text helpers: conversion between UTF-8 and Windows-1252 both ways, reading file text
 * with or without a byte order mark, counting and cutting by characters rather than bytes, case
 * handling that covers umlauts, and strict whole-number parsing.
 */
#include "data/text.h"

#include <gtest/gtest.h>

namespace lx {
namespace {

TEST(Text, Cp1252HinUndZurueck) {
  const std::string utf8 = "Erlöse € 20% „Büro“ Übertrag";
  const std::string cp = nachCp1252(utf8);
  EXPECT_EQ(cp, "Erl\xF6se \x80 20% \x84" "B\xFCro\x93 \xDC" "bertrag");
  EXPECT_EQ(ausCp1252(cp), utf8);
  // A character Windows-1252 cannot hold becomes a question mark.
  EXPECT_EQ(nachCp1252("Ω"), "?");
  EXPECT_EQ(textAusDatei("\xEF\xBB\xBFK\xC3\xA4se"), "Käse");
  // Bytes that are not valid UTF-8 are read as Windows-1252.
  EXPECT_EQ(textAusDatei("K\xE4se"), "Käse");
}

TEST(Text, ZeichenStattBytes) {
  EXPECT_EQ(zeichenAnzahl("Größe"), 5u);
  // Cuts after three characters, though "ö" takes two bytes.
  EXPECT_EQ(schneide("Größe", 3), "Grö");
  EXPECT_EQ(schneide("ab", 5), "ab");
  EXPECT_EQ(grossSchreiben("25ustüber"), "25USTÜBER");
  EXPECT_EQ(kleinSchreiben("DATEN"), "daten");
  EXPECT_TRUE(gleichOhneFall("Daten", "DATEN"));
  EXPECT_TRUE(beginntMitOhneFall("37Fiam", "37f"));
  EXPECT_FALSE(beginntMitOhneFall("37", "370"));
}

TEST(Text, Ganzzahl) {
  EXPECT_EQ(parseGanzzahl(" 42 "), 42);
  EXPECT_EQ(parseGanzzahl("-7"), -7);
  EXPECT_FALSE(parseGanzzahl("4 2"));
  EXPECT_FALSE(parseGanzzahl("x"));
  EXPECT_FALSE(parseGanzzahl(""));
  // A number too large to hold yields no value.
  EXPECT_FALSE(parseGanzzahl("99999999999999999999"));
}

}  // namespace
}  // namespace lx
