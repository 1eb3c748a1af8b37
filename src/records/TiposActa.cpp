/*
 * Maps the numeric kind of a record to its caption, its report file, its statistics report and its
 * text section. Kinds 1 to 32 come from a fixed list and a chain of ranges; kinds 100 to 118 and
 * 200 to 218 share one table, indexed by the kind less its base, 100 or 200. The table is written
 * with one community's name, and the other's texts are made by replacing it on the way out.
 * Positions carry the meaning throughout, so the lists, the table and the number ranges tested in
 * the functions have to change together.
 */
#include "records/TiposActa.h"

#include <array>

#include "core/Text.h"

namespace tav::records {

namespace {

using tav::core::u;

// The newer-law items and their report files, written for Cantabria; Madrid's are the same with
// its name in place.
struct ItemLOE {
  const char* texto;
  const char* informe;
  // Filled for the extraordinary records of the four ESO years, entries 1, 3, 5 and 7, and empty
  // for the others.
  const char* estadistica;
};
// The index is the kind less its base, so entry 3 serves both 103 and 203. Inserting or reordering
// entries renumbers the kinds and breaks the ranges in esCualificacion and CursoEsoLOE; a new
// entry also needs the array size raised.
constexpr std::array<ItemLOE, 19> kItemsLOE{{
    {"Primero de ESO Ordinaria LOE Cantabria", "ESO1OrdLOECantabria.ACT", ""},
    {"Primero de ESO Extraordinaria LOE Cantabria", "ESO1ExtraOrdLOECantabria.ACT",
     "ESO1ExtraOrdEstadLOECantabria.ACT"},
    {"Segundo de ESO Ordinaria LOE Cantabria", "ESO2OrdLOECantabria.ACT", ""},
    {"Segundo de ESO Extraordinaria LOE Cantabria", "ESO2ExtraOrdLOECantabria.ACT",
     "ESO2ExtraOrdEstadLOECantabria.ACT"},
    {"Tercero de ESO Ordinaria LOE Cantabria", "ESO3OrdLOECantabria.ACT", ""},
    {"Tercero de ESO Extraordinaria LOE Cantabria", "ESO3ExtraOrdLOECantabria.ACT",
     "ESO3ExtraOrdEstadLOECantabria.ACT"},
    {"Cuarto de ESO Ordinaria LOE Cantabria", "ESO4OrdLOECantabria.ACT", ""},
    {"Cuarto de ESO Extraordinaria LOE Cantabria", "ESO4ExtraOrdLOECantabria.ACT",
     "ESO4ExtraOrdEstadLOECantabria.ACT"},
    {"Cualificación profesional Ordinaria LOE Cantabria", "CualifProfOrdCantabria.ACT", ""},
    {"Cualificación profesional Extraordinaria LOE Cantabria", "CualifProfExtraOrdCantabria.ACT",
     ""},
    {"Pendientes de Primero de ESO Ordinaria LOE Cantabria", "ESO1PendOrdLOECantabria.ACT", ""},
    {"Pendientes de Primero de ESO Extraordinaria LOE Cantabria",
     "ESO1PendExtraOrdLOECantabria.ACT", ""},
    {"Pendientes de Segundo de ESO Ordinaria LOE Cantabria", "ESO2PendOrdLOECantabria.ACT", ""},
    {"Pendientes de Segundo de ESO Extraordinaria LOE Cantabria",
     "ESO2PendExtraOrdLOECantabria.ACT", ""},
    {"Pendientes de Tercero de ESO Ordinaria LOE Cantabria", "ESO3PendOrdLOECantabria.ACT", ""},
    {"Pendientes de Tercero de ESO Extraordinaria LOE Cantabria",
     "ESO3PendExtraOrdLOECantabria.ACT", ""},
    {"Final del primer ciclo de Primaria Cantabria", "Primaria1LOECantabria.ACT", ""},
    {"Final del segundo ciclo de Primaria Cantabria", "Primaria2LOECantabria.ACT", ""},
    {"Final del tercer ciclo de Primaria Cantabria", "Primaria3LOECantabria.ACT", ""},
}};

// Gives null for a kind outside the table: 99 falls below the first base, and 119 to 199 or 219
// upwards give an index of 19 or more. Callers test the pointer before using it.
const ItemLOE* itemLOE(int tipo) {
  const int item = tipo >= 200 ? tipo - 200 : tipo - 100;
  if (tipo < 100 || item < 0 || item >= int(kItemsLOE.size())) return nullptr;
  return &kItemsLOE[std::size_t(item)];
}

// Works on captions and file names alike: for 203 the report becomes ESO2ExtraOrdLOEMadrid.ACT. An
// empty text stays empty.
QString deComunidad(const char* texto, int tipo) {
  QString s = u(texto);
  if (tipo >= 200) s.replace(QStringLiteral("Cantabria"), QStringLiteral("Madrid"));
  return s;
}

bool esCualificacion(int tipo) { return tipo == 108 || tipo == 109 || tipo == 208 || tipo == 209; }

}  // namespace

// Kind n is entry n - 1, the numbering TextosDeTipo tests, so a new caption belongs at the end.
// The list is built on the first call and the returned reference stays valid afterwards.
const QStringList& TiposComunes() {
  static const QStringList tipos{
      u("Configurable (BUP)."),
      u("Primero de ESO (max 20 asig en A4)."),
      u("Segundo de ESO (max 20 asig en A4)."),
      u("Tercero de ESO (max 20 asig en A4)."),
      u("Cuarto de ESO (max 20 asig en A4)."),
      u("Primero de Bachillerato (max 18 asig en A4)."),
      u("Segundo de Bachillerato (max 18 asig en A4)."),
      u("COU para la Universidad."),
      u("Pendientes."),
      u("Ciclos Formativos (Ordinaria)"),
      u("Ciclos Formativos (Extraordinaria)"),
      u("Ciclos Formativos (Ordinaria- Final de Ciclo)"),
      u("Ciclos Formativos (Extraordinaria- Final de Ciclo)"),
      u("Primero de ESO (max 30 asig en A3)."),
      u("Segundo de ESO (max 30 asig en A3)."),
      u("Tercero de ESO (max 30 asig en A3)."),
      u("Cuarto de ESO (max 30 asig en A3)."),
      u("Primero de Bachillerato (max 28 asig en A3)."),
      u("Segundo de Bachillerato (max 28 asig en A3)."),
      u("Primero de Bachillerato (Andalucía)"),
      u("Segundo de Bachillerato (Andalucía)"),
      u("Primer ciclo de Primaria"),
      u("Segundo ciclo de Primaria"),
      u("Tercer ciclo de Primaria"),
      u("Primero de ESO (Junio y Septiembre)"),
      u("Segundo de ESO (Junio y Septiembre)"),
      u("Tercero de ESO (Junio y Septiembre)"),
      u("Cuarto de ESO (Junio y Septiembre)"),
      u("Primero de ESO  Madrid (Junio y Septiembre)"),
      u("Segundo de ESO Madrid (Junio y Septiembre)"),
      u("Tercero de ESO   Madrid (Junio y Septiembre)"),
      u("Cuarto de ESO   Madrid (Junio y Septiembre)"),
  };
  return tipos;
}

QStringList TiposLOE(const QString& comunidad) {
  // Any name other than exactly "Madrid", an empty one included, gets the Cantabria captions.
  const int base = comunidad == QStringLiteral("Madrid") ? 200 : 100;
  QStringList out;
  // Keeps the table's order, so a caption's position plus the base gives back its kind.
  for (std::size_t i = 0; i < kItemsLOE.size(); ++i)
    out << deComunidad(kItemsLOE[i].texto, base + int(i));
  return out;
}

// The ranges do not overlap, so the order of the tests does not matter. Kinds 20 and 21, and those
// above 32, match none and give an empty pair.
TextosDeActa TextosDeTipo(int tipo) {
  const auto es = [tipo](int desde, int hasta) { return tipo >= desde && tipo <= hasta; };
  if (tipo == 1) return {u("ACTABUP"), u("Textos de actas de B.U.P.")};
  if (es(2, 5) || es(14, 17)) return {u("ACTAESO"), u("Textos de actas de E.S.O.")};
  if (tipo == 6 || tipo == 18)
    return {u("ACTA1BCH"), u("Textos de actas de primero de Bachillerato")};
  if (tipo == 7 || tipo == 19)
    return {u("ACTA2BCH"), u("Textos de actas de segundo de Bachillerato")};
  if (tipo == 8) return {u("ACTACOU"), u("Textos de actas de C.O.U.")};
  if (tipo == 9) return {u("ACTAPEND"), u("Textos de actas de pendientes")};
  if (es(10, 13)) return {u("ACTACF"), u("Textos de actas de ciclos formativos")};
  if (es(22, 24)) return {u("ACTAPRIMARIA"), u("Textos de actas de Educación Primaria")};
  if (es(25, 28)) return {u("ACTAESOJS"), u("Textos de actas de Educación Secundaria")};
  if (es(29, 32)) return {u("ACTAESOJSMADRID"), u("Textos de actas de Educación Secundaria")};
  return {};
}

QString InformeLOE(int tipo) {
  const ItemLOE* item = itemLOE(tipo);
  // The vocational qualification has a designed report for Cantabria only.
  if (!item || (tipo >= 200 && esCualificacion(tipo))) return {};
  return deComunidad(item->informe, tipo);
}

// Empty both for an unknown kind and for a known one with no statistics report, so a caller cannot
// tell the two apart.
QString EstadisticaLOE(int tipo) {
  const ItemLOE* item = itemLOE(tipo);
  return item ? deComunidad(item->estadistica, tipo) : QString();
}

int CursoEsoLOE(int tipo) {
  const int item = tipo >= 200 ? tipo - 200 : tipo - 100;
  if (tipo < 100 || item < 0) return 0;
  // Each year takes two consecutive entries, ordinary then extraordinary, and the integer division
  // joins them: 102 and 103 both give 2.
  if (item <= 7) return item / 2 + 1;
  // Pending subjects pair up the same way from entry 10, and the result is the year the subjects
  // belong to: 214 is entry 14, which gives 3.
  if (item >= 10 && item <= 15) return (item - 10) / 2 + 1;
  // Vocational qualification, primary education and numbers past the table have no ESO year.
  return 0;
}

}  // namespace tav::records
