/*
 * Checks the direct-debit file that FicheroCuaderno19 builds from a Remesa, down to single
 * character positions, together with the header check and the receipt texts that feed it.
 * RemesaPequena supplies a sound batch of two charges, which the tests use as it is or alter in
 * one respect. Registros then cuts the bytes into records, so that a field can be addressed by
 * record and offset. Amounts are whole cents. A refused batch gives an empty file and a message in
 * the error argument.
 */
#include "services/Cuaderno19.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/CodePage.h"

using namespace tav::services;

// GoogleTest finds PrintTo by looking in the namespace of the printed type, so it must sit in the
// same one as QString, including when Qt is built inside a custom namespace. With it, failed
// comparisons show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Several values are deliberately shorter than their fields to exercise the filling: control digit
// 9 must come out as 09, account 123456 as 0000123456 and pupil 1234 as 000000001234. Tests depend
// on these exact values and on the order of the two charges.
Remesa RemesaPequena() {
  Remesa r;
  r.Datos.PNif = QStringLiteral("Q2800001A");
  r.Datos.PSufijo = QStringLiteral("001");
  r.Datos.PNombre = QStringLiteral("IES Miguel de Cervantes");
  r.Datos.PEntidad = QStringLiteral("182");  // zero-filled to 0182
  r.Datos.POficina = QStringLiteral("4321");
  r.Datos.PFecha = QDate(2026, 10, 3);
  r.Datos.ONif = QStringLiteral(" Q2800001A");  // a leading blank is dropped
  r.Datos.OSufijo = QStringLiteral("002");
  r.Datos.ONombre = QStringLiteral("AMPA Cervantes");
  r.Datos.OEntidad = QStringLiteral("2100");
  r.Datos.OOficina = QStringLiteral("0001");
  r.Datos.OControl = QStringLiteral("9");
  r.Datos.OCuenta = QStringLiteral("123456");
  r.Vencimiento = QDate(2026, 10, 15);

  CargoRemesa a;
  a.Exped = QStringLiteral("1234");
  a.Nombre = QStringLiteral("José Muñoz Pérez");
  a.Entidad = QStringLiteral("0049");
  a.Oficina = QStringLiteral("1500");
  a.Control = QStringLiteral("05");
  a.Cuenta = QStringLiteral("1234567890");
  a.Direccion = QStringLiteral("C/ Mayor 3");
  a.Localidad = QStringLiteral("Alcalá de Henares");
  a.CP = QStringLiteral("28801");
  // In cents, and equal to the two concept lines below: 4550 + 1210 = 5760. With the second charge
  // of 123456, the batch totals 129216.
  a.Importe = 5760;
  // The lines are given with code 3 before code 2 so that the file shows them sorted. Both fit in
  // one text, and the texts left empty produce no record, which is why this charge has a 5681 but
  // no 5682.
  a.Textos = TextosRecibo(QStringLiteral("OCTUBRE"), {{3, QStringLiteral("Comedor mensual"), 4550},
                                                      {2, QStringLiteral("Ruta 1"), 1210}});
  // Bank account and address are shared with the first charge; only the pupil, name, amount and
  // texts differ.
  CargoRemesa b = a;
  b.Exped = QStringLiteral("77");
  b.Nombre = QStringLiteral("Ana Gil");
  b.Importe = 123456;
  b.Textos = {QStringLiteral("RECIBO MES OCTUBRE")};  // no concept record
  r.Cargos = {a, b};
  return r;
}

// Each record takes 164 bytes: 162 of text, one byte per character, and the closing CR LF.
// Decoding gives strings whose indexes match the record positions less one. An empty file gives an
// empty list, so callers check the size before indexing.
QStringList Registros(const QByteArray& bytes) {
  QStringList out;
  for (qsizetype i = 0; i < bytes.size(); i += 164) {
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
    // void.
    EXPECT_EQ(bytes.mid(i + 162, 2), QByteArray("\r\n")) << "record at byte " << i;
    out << tav::core::decode(tav::core::CodePage::Cp1252, bytes.mid(i, 162));
  }
  return out;
}

}  // namespace

TEST(Cuaderno19, EveryFieldOfEveryRecordAtItsPosition) {
  QString error;
  const QByteArray bytes = FicheroCuaderno19(RemesaPequena(), &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  ASSERT_EQ(bytes.size() % 164, 0);
  const QStringList reg = Registros(bytes);
  // 5180, 5380, (5680 5681 5686), (5680 5686), 5880, 5980.
  ASSERT_EQ(reg.size(), 9);
  for (const QString& r : reg) EXPECT_EQ(r.size(), 162);

  const QString nombreA = QStringLiteral("José Muñoz Pérez").leftJustified(40);
  // Positions count from 1 and include both ends. Positions 89 to 98 of a record are therefore
  // mid(88, 10).
  struct Campo {
    int registro, desde, hasta;
    QString esperado;
  };
  const QString b = QStringLiteral(" ");
  // Records 2 to 4 belong to the first charge, 5 and 6 to the second. The record counts in the
  // totals follow from that: the ordering party's is 7, made of its header 5380, the five charge
  // records and its own total 5880; the file's is 9, adding 5180 and 5980.
  const std::vector<Campo> campos = {
      {0, 1, 4, "5180"}, {0, 5, 13, "Q2800001A"}, {0, 14, 16, "001"}, {0, 17, 22, "031026"},
      {0, 23, 28, b.repeated(6)}, {0, 29, 68, QStringLiteral("IES Miguel de Cervantes").leftJustified(40)},
      {0, 69, 88, b.repeated(20)}, {0, 89, 92, "0182"}, {0, 93, 96, "4321"}, {0, 97, 162, b.repeated(66)},

      {1, 1, 4, "5380"}, {1, 5, 13, "Q2800001A"}, {1, 14, 16, "002"}, {1, 17, 22, "031026"},
      {1, 23, 28, "151026"}, {1, 29, 68, QStringLiteral("AMPA Cervantes").leftJustified(40)},
      {1, 69, 72, "2100"}, {1, 73, 76, "0001"}, {1, 77, 78, "09"}, {1, 79, 88, "0000123456"},
      {1, 89, 96, b.repeated(8)}, {1, 97, 98, "01"}, {1, 99, 162, b.repeated(64)},

      {2, 1, 4, "5680"}, {2, 5, 13, "Q2800001A"}, {2, 14, 16, "002"}, {2, 17, 28, "000000001234"},
      {2, 29, 68, nombreA}, {2, 69, 72, "0049"}, {2, 73, 76, "1500"}, {2, 77, 78, "05"},
      {2, 79, 88, "1234567890"}, {2, 89, 98, "      5760"}, {2, 99, 114, b.repeated(16)},
      {2, 115, 154, QStringLiteral("RECIBO MES OCTUBRE").leftJustified(40)},
      {2, 155, 162, b.repeated(8)},

      {3, 1, 4, "5681"}, {3, 5, 16, "Q2800001A002"}, {3, 17, 28, "000000001234"},
      {3, 29, 148,
       QStringLiteral("Ruta 1...........................12,10, Comedor mensual..................45,50")
           .leftJustified(120)},
      {3, 149, 162, b.repeated(14)},

      {4, 1, 4, "5686"}, {4, 5, 16, "Q2800001A002"}, {4, 17, 28, "000000001234"},
      {4, 29, 68, nombreA}, {4, 69, 108, QStringLiteral("C/ Mayor 3").leftJustified(40)},
      {4, 109, 143, QStringLiteral("Alcalá de Henares").leftJustified(35)}, {4, 144, 148, "28801"},
      {4, 149, 162, b.repeated(14)},

      {5, 1, 4, "5680"}, {5, 17, 28, "000000000077"}, {5, 89, 98, "    123456"},
      {6, 1, 4, "5686"}, {6, 17, 28, "000000000077"},

      {7, 1, 4, "5880"}, {7, 5, 16, "Q2800001A002"}, {7, 17, 88, b.repeated(72)},
      {7, 89, 98, "    129216"}, {7, 99, 104, b.repeated(6)}, {7, 105, 114, "0000000002"},
      {7, 115, 124, "0000000007"}, {7, 125, 162, b.repeated(38)},

      {8, 1, 4, "5980"}, {8, 5, 13, "Q2800001A"}, {8, 14, 16, "001"}, {8, 17, 68, b.repeated(52)},
      {8, 69, 72, "0001"}, {8, 73, 88, b.repeated(16)}, {8, 89, 98, "    129216"},
      {8, 99, 104, b.repeated(6)}, {8, 105, 114, "0000000002"}, {8, 115, 124, "0000000009"},
      {8, 125, 162, b.repeated(38)},
  };
  for (const Campo& c : campos)
    EXPECT_EQ(reg[c.registro].mid(c.desde - 1, c.hasta - c.desde + 1), c.esperado)
        << "record " << c.registro << " positions " << c.desde << "-" << c.hasta;

  // The file is in the Windows code page: one byte per accented letter.
  EXPECT_EQ(bytes.mid(2 * 164 + 28 + 3, 1), QByteArray("\xE9"));  // the é of José
}

// A receipt with a title and five concept texts fills every optional record: each concept text
// in its own record, in order, none dropped, and both totals count them all.
TEST(Cuaderno19, FiveConceptTextsGiveTheWholeRecordSequence) {
  Remesa r = RemesaPequena();
  // With a single charge, the position of each record in the list depends on its texts alone.
  r.Cargos = {r.Cargos.first()};
  r.Cargos[0].Textos = {QStringLiteral("RECIBO MES OCTUBRE")};
  for (int k = 1; k <= 5; ++k) r.Cargos[0].Textos << QStringLiteral("Concepto %1").arg(k);
  QString error;
  const QStringList reg = Registros(FicheroCuaderno19(r, &error));
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();

  QStringList tipos;
  for (const QString& x : reg) tipos << x.left(4);
  EXPECT_EQ(tipos, QStringList({"5180", "5380", "5680", "5681", "5682", "5683", "5684", "5685",
                                "5686", "5880", "5980"}));
  // Concept k is in record 2 + k, after the two headers and the 5680. The size is tested in the
  // loop because the fatal check on it comes later, and a short file must not be indexed past its
  // end.
  for (int k = 1; k <= 5 && 2 + k < reg.size(); ++k)
    EXPECT_EQ(reg[2 + k].mid(28, 120).trimmed(), QStringLiteral("Concepto %1").arg(k));
  ASSERT_EQ(reg.size(), 11);
  EXPECT_EQ(reg[9].mid(104, 10), "0000000001");   // one charge
  EXPECT_EQ(reg[9].mid(114, 10), "0000000009");   // the ordering party's records, its total included
  EXPECT_EQ(reg[10].mid(104, 10), "0000000001");
  EXPECT_EQ(reg[10].mid(114, 10), "0000000011");  // every record of the file
}

// The option changes the filling of the amounts from blanks to zeros in the charge and in both
// totals; the width stays at ten.
TEST(Cuaderno19, ZeroFilledAmountsWithTheOption) {
  Remesa r = RemesaPequena();
  r.CerosImportes = true;
  QString error;
  const QStringList reg = Registros(FicheroCuaderno19(r, &error));
  ASSERT_EQ(reg.size(), 9);
  EXPECT_EQ(reg[2].mid(88, 10), "0000005760");
  EXPECT_EQ(reg[7].mid(88, 10), "0000129216");
  EXPECT_EQ(reg[8].mid(88, 10), "0000129216");
}

// An empty batch is no error: both headers and both totals are still written. The two ten-digit
// counts are adjacent, so they are read as one piece of 20: no charges and 2 records for the
// ordering party, then no charges and 4 records for the file.
TEST(Cuaderno19, NoPayerGivesHeadersAndZeroTotals) {
  Remesa r = RemesaPequena();
  r.Cargos.clear();
  QString error;
  const QStringList reg = Registros(FicheroCuaderno19(r, &error));
  ASSERT_EQ(reg.size(), 4);
  EXPECT_EQ(reg[2].mid(88, 10), "         0");
  EXPECT_EQ(reg[2].mid(104, 20), "00000000000000000002");
  EXPECT_EQ(reg[3].mid(104, 20), "00000000000000000004");
}

// A record that is not exactly 162 characters refuses the whole file: nothing is to be written
// (and so nothing marked) with a record missing from it.
TEST(Cuaderno19, ARecordOfTheWrongLengthRefusesTheWholeFile) {
  struct Caso {
    const char* nombre;
    std::function<void(Remesa&)> estropea;
    QString mensaje;
  };
  // The lengths in the messages include the CR LF. A suffix one character short gives 161 + 2 =
  // 163; a 41-character holder in a field of 40, or a 36-character town in one of 35, gives 163 +
  // 2 = 165. Overlong values are thus not cut to fit. Errors in a charge also name the payer.
  const std::vector<Caso> casos = {
      {"suffix of two", [](Remesa& r) { r.Datos.PSufijo = "01"; },
       QStringLiteral("ERROR en Cabecera Presentador: 163 caract.")},
      {"holder too long",
       [](Remesa& r) { r.Cargos[1].Nombre = QString(41, u'X'); },
       QStringLiteral("ERROR en Registros Domiciliaciones: 165 caract. (pagador: ") + QString(41, u'X') + ")"},
      {"town too long", [](Remesa& r) { r.Cargos[0].Localidad = QString(36, u'L'); },
       QStringLiteral("ERROR en 6º Registro indiv. Opcional: 165 caract. (pagador: José Muñoz Pérez)")},
  };
  for (const Caso& c : casos) {
    // A fresh batch for each case, so that one spoiled value doesn't carry over to the next.
    Remesa r = RemesaPequena();
    c.estropea(r);
    QString error;
    EXPECT_TRUE(FicheroCuaderno19(r, &error).isEmpty()) << c.nombre;
    EXPECT_EQ(error, c.mensaje) << c.nombre;
  }
}

TEST(Cuaderno19, IncompleteHeadersAreRefusedBeforeAnything) {
  Remesa r = RemesaPequena();
  EXPECT_TRUE(FaltanDatosCabecera(r.Datos, r.Vencimiento).isEmpty());
  // A null due date counts as missing data, just like the account of blanks below.
  EXPECT_EQ(FaltanDatosCabecera(r.Datos, QDate()), "Datos de Cabeceras imcompletos");
  r.Datos.OCuenta = "   ";
  EXPECT_EQ(FaltanDatosCabecera(r.Datos, r.Vencimiento), "Datos de Cabeceras imcompletos");
}

TEST(Cuaderno19, ReceiptTextsGroupTheConceptsThreeToARecord) {
  // All lines share concept code 6 and their names rise alphabetically from A, so the letter tells
  // a line's place: M is the thirteenth and N the fourteenth.
  auto lineas = [](int n) {
    QList<ConceptoRecibo> l;
    for (int i = 0; i < n; ++i)
      l.append({6, QStringLiteral("Actividad %1").arg(QChar(u'A' + i)), 100});
    return l;
  };
  const QStringList tres = TextosRecibo("ENERO", lineas(3));
  EXPECT_EQ(tres[0], "RECIBO MES ENERO");
  // Two separators mean three entries. The decimal comma of an amount isn't counted, as no blank
  // follows it.
  EXPECT_EQ(tres[1].count(", "), 2);
  EXPECT_TRUE(tres[2].isEmpty());
  const QStringList cuatro = TextosRecibo("ENERO", lineas(4));
  EXPECT_FALSE(cuatro[2].isEmpty());
  EXPECT_TRUE(cuatro[3].isEmpty());

  // Fourteen lines fit; from fifteen the last place says there are more.
  const QStringList catorce = TextosRecibo("ENERO", lineas(14));
  EXPECT_TRUE(catorce[5].endsWith("Actividad N.......................1,00"));
  // The notice stands right after M, in the fourteenth place, where N was when there were only
  // fourteen lines.
  const QStringList veinte = TextosRecibo("ENERO", lineas(20));
  EXPECT_TRUE(veinte[5].startsWith("Actividad M.......................1,00, + Otros conceptos"));
  // The title sorts first, then the lines by concept code.
  const QStringList orden = TextosRecibo(
      "MAYO", {{6, "Ajedrez", 1000}, {1, "Enseñanza", 123456}, {3, "Comedor", 5}});
  EXPECT_EQ(orden[1], "Enseñanza.....................1.234,56, Comedor...........................0,05, "
                      "Ajedrez..........................10,00");
}
