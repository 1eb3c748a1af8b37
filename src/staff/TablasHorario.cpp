/*
 * Reads and writes the timetable and teaching load tables as lists of plain structures. LeeCeldas
 * and PonCelda are the two directions for a timetable cell, LeeCarga and PonCarga those for a load
 * row, so a field added to a structure has to be handled in both. EscribeCeldas creates a whole
 * table from a definition, which DefinicionDe can take from an open one. RutaTabla finds the file
 * whatever the case of its name.
 */
#include "staff/TablasHorario.h"

#include <QDir>
#include <QFileInfo>

#include "dbf/Mdx.h"

namespace tav::staff {

namespace {

// A negative index stands for a column the table does not have, and its text is then empty.
QString texto(const dbf::Record& r, int campo) {
  return campo < 0 ? QString() : r.value(campo).toString();
}

}  // namespace

// The whole file name is compared without regard to case, so CLASPROF finds clasprof.dbf. With no
// match the result is still a path, ending in CLASPROF.DBF, so getting one does not prove that the
// file exists.
QString RutaTabla(const QString& carpeta, const QString& nombre) {
  const QDir dir(carpeta);
  for (const QString& f : dir.entryList({QStringLiteral("*")}, QDir::Files))
    if (f.compare(nombre + QStringLiteral(".DBF"), Qt::CaseInsensitive) == 0) return dir.filePath(f);
  return dir.filePath(nombre + QStringLiteral(".DBF"));
}

// A table without an index file gives a definition with no tags.
dbf::TableDef DefinicionDe(const dbf::Table& t) {
  dbf::TableDef def;
  def.fields = t.fields();
  def.level = t.level();
  def.ldid = t.ldid();
  if (const dbf::MdxFile* mdx = t.index())
    for (int i = 0; i < mdx->tagCount(); ++i) def.tags << mdx->tag(i).def;
  return def;
}

QVector<CeldaHorario> LeeCeldas(const dbf::Table& t) {
  // The columns are looked up once, before the scan, and not again for each row.
  const int cClave = t.fieldIndex(QStringLiteral("CLAVE")),
            cClaveDH = t.fieldIndex(QStringLiteral("CLAVEDH")),
            cAsig = t.fieldIndex(QStringLiteral("ASIGNATURA")),
            cTurno = t.fieldIndex(QStringLiteral("TURNO")),
            cNivel = t.fieldIndex(QStringLiteral("NIVEL")),
            cCurso = t.fieldIndex(QStringLiteral("CURSO")),
            cAula = t.fieldIndex(QStringLiteral("AULA")),
            cGrupos = t.fieldIndex(QStringLiteral("GRUPOS")),
            cSes = t.fieldIndex(QStringLiteral("SESIONES")),
            cTipo = t.fieldIndex(QStringLiteral("TIPO")),
            cGrupoDoc = t.fieldIndex(QStringLiteral("GRUPODOC"));
  QVector<CeldaHorario> out;
  out.reserve(int(t.recordCount()));
  t.scan([&](std::uint32_t recno, const char* raw) {
    const dbf::Record r = t.recordFromRaw(recno, raw);
    CeldaHorario c;
    c.CLAVE = texto(r, cClave);
    c.CLAVEDH = texto(r, cClaveDH);
    c.ASIGNATURA = texto(r, cAsig);
    c.TURNO = texto(r, cTurno);
    c.NIVEL = texto(r, cNivel);
    c.CURSO = texto(r, cCurso);
    c.AULA = texto(r, cAula);
    c.GRUPOS = texto(r, cGrupos);
    // A table without this column gives 0 sessions, as the text columns give an empty text.
    c.SESIONES = cSes < 0 ? 0 : r.value(cSes).toDouble();
    c.TIPO = texto(r, cTipo);
    c.GRUPODOC = texto(r, cGrupoDoc);
    out << c;
    return true;
  });
  return out;
}

void PonCelda(dbf::Record& r, const CeldaHorario& c) {
  r.setValue(QStringLiteral("CLAVE"), c.CLAVE);
  r.setValue(QStringLiteral("CLAVEDH"), c.CLAVEDH);
  r.setValue(QStringLiteral("ASIGNATURA"), c.ASIGNATURA);
  r.setValue(QStringLiteral("TURNO"), c.TURNO);
  r.setValue(QStringLiteral("NIVEL"), c.NIVEL);
  r.setValue(QStringLiteral("CURSO"), c.CURSO);
  r.setValue(QStringLiteral("AULA"), c.AULA);
  r.setValue(QStringLiteral("GRUPOS"), c.GRUPOS);
  r.setValue(QStringLiteral("SESIONES"), c.SESIONES);
  r.setValue(QStringLiteral("TIPO"), c.TIPO);
  r.setValue(QStringLiteral("GRUPODOC"), c.GRUPODOC);
}

// The rows are written in the order of the list, with the table opened for exclusive use. An empty
// list leaves a table with no rows.
void EscribeCeldas(const QString& ruta, const dbf::TableDef& def,
                   const QVector<CeldaHorario>& celdas) {
  dbf::Table::create(ruta, def);
  auto t = dbf::Table::open(ruta, {dbf::OpenMode::Exclusive});
  for (const CeldaHorario& c : celdas) {
    dbf::Record r = t->blank();
    PonCelda(r, c);
    t->append(r);
  }
  t->flush();
}

// SESIONES is read as text here, while in a timetable cell it is a number; HORAS is the numeric
// field of a load row.
QVector<FilaCarga> LeeCarga(const dbf::Table& t) {
  QVector<FilaCarga> out;
  t.scan([&](std::uint32_t recno, const char* raw) {
    const dbf::Record r = t.recordFromRaw(recno, raw);
    FilaCarga f;
    f.ASIGNATURA = r.value(QStringLiteral("ASIGNATURA")).toString();
    f.TURNO = r.value(QStringLiteral("TURNO")).toString();
    f.NIVEL = r.value(QStringLiteral("NIVEL")).toString();
    f.CURSO = r.value(QStringLiteral("CURSO")).toString();
    f.GRUPO = r.value(QStringLiteral("GRUPO")).toString();
    f.HORAS = r.value(QStringLiteral("HORAS")).toDouble();
    f.SESIONES = r.value(QStringLiteral("SESIONES")).toString();
    f.CLAVE = r.value(QStringLiteral("CLAVE")).toString();
    out << f;
    return true;
  });
  return out;
}

// Sets the same eight fields that LeeCarga reads, by name, so their order in the table does not
// matter.
void PonCarga(dbf::Record& r, const FilaCarga& f) {
  r.setValue(QStringLiteral("CLAVE"), f.CLAVE);
  r.setValue(QStringLiteral("ASIGNATURA"), f.ASIGNATURA);
  r.setValue(QStringLiteral("TURNO"), f.TURNO);
  r.setValue(QStringLiteral("NIVEL"), f.NIVEL);
  r.setValue(QStringLiteral("CURSO"), f.CURSO);
  r.setValue(QStringLiteral("GRUPO"), f.GRUPO);
  r.setValue(QStringLiteral("HORAS"), f.HORAS);
  r.setValue(QStringLiteral("SESIONES"), f.SESIONES);
}

}  // namespace tav::staff
