#pragma once
// One font face as the PDF writer embeds it: glyphs looked up from characters, their widths
// from the font's own tables (so that the widths the PDF states and the widths the text was
// placed with are the same), the glyphs the document used and the text they stand for, and the
// font program cut down to those glyphs.

#include <QByteArray>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <vector>

namespace tav::report {

class PdfFont {
 public:
  explicit PdfFont(const QRawFont& raw);

  // A TrueType font (glyf outlines) is cut down to the glyphs used; a CFF one is embedded whole.
  bool trueType() const { return !glyf_.isEmpty(); }
  QString postScriptName() const;
  int unitsPerEm() const { return unitsPerEm_; }

  // The glyph of each character of `text` (0 for one the font lacks), recorded as used.
  void glyphs(const QString& text, std::vector<quint16>& out);
  // Records a glyph as used (one that Qt's shaping chose).
  void use(quint16 glyph) {
    if (glyph < used_.size()) used_[glyph] = 1;
  }
  // Advance width in font units.
  int advance(quint16 glyph) const;
  // The kerning between two glyphs in font units (the 'kern' table's pairs), as Qt's text
  // shaping applies it.
  int kerning(quint16 left, quint16 right) const {
    return left < kernsLeft_.size() && kernsLeft_[left]
               ? kerns_.value((quint32(left) << 16) | right)
               : 0;
  }

  // The font program for FontFile2 (TrueType) or FontFile3/OpenType (CFF).
  QByteArray program() const;
  // "[g [w] g [w] ...]": the widths of the used glyphs in 1/1000 em.
  QByteArray widths() const;
  // The ToUnicode CMap of the used glyphs.
  QByteArray toUnicode() const;
  // Font bounding box, ascent, descent in 1/1000 em.
  QByteArray bbox() const;
  int ascent() const { return scaled(ascent_); }
  int descent() const { return scaled(descent_); }

 private:
  int scaled(int units) const { return int(qRound(units * 1000.0 / unitsPerEm_)); }
  quint16 glyphOf(char32_t c);
  void readKerning(const QByteArray& kern);

  QRawFont raw_;
  QByteArray head_, hhea_, maxp_, hmtx_, loca_, glyf_;
  int unitsPerEm_ = 1000, numGlyphs_ = 0, numHMetrics_ = 0, ascent_ = 0, descent_ = 0;
  bool longLoca_ = false;
  std::vector<quint16> bmp_;      // glyph of each BMP character; 0xFFFF not looked up yet
  QHash<quint32, qint16> kerns_;  // (left << 16 | right) -> value
  std::vector<char> kernsLeft_;   // by glyph: whether it starts any pair
  std::vector<char> used_;        // by glyph
  std::vector<QString> text_;     // by glyph: the text it stands for
};

}  // namespace tav::report
