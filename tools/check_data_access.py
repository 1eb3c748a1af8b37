#!/usr/bin/env python3
"""Checks that the program reads tables one way: through the dataset layer's shared words.

A routine opens a table with data::openTable and reads a field's text with data::text (both in
src/platform/data/Rows.h); a form keeps its datasets with TableDataset::openOn. What this refuses
outside the platform:

  - a private table opener: a function of its own returning std::unique_ptr<TableDataset>;
  - a private field reader: a function returning QString whose parameters are a TableDataset and
    a field name (const char* or QString): each such copy trimmed blanks its own way;
  - an include of the engine ("dbf/...") outside the places allowed to use it directly.

The places that existed when the check was written are listed in ALLOWED below, per file and name,
so that the lists can only shrink: folding one away means deleting its line here (the check
says so when a listed site is gone). Files under tests/, bench/ and tools/ are not checked.

Run with the source folder as the only argument (default: the folder above this script). Prints
one line per offence and exits with 1 when there is any.
"""
import os
import re
import sys

# Where the engine may be used directly, by folder or file prefix (relative to the source folder).
# The platform is the engine and the layers built on it. The others were tuned on the engine
# itself, where a dataset's per-row work was measured to cost too much.
ENGINE_ALLOWED = (
    "src/platform/",
    "src/exchange/TablasError",  # the error search over a whole year, tuned on Table::Batch
    "src/exchange/Chequeos",     # the checks before an exchange, tuned on Cursor and Record
)

# Engine headers any code may include: the definitions of fields and tags (a scratch table is
# made from them, data::createScratchTable) and the errors the engine throws (a lock refused, a
# table missing), which a caller catches to say what went wrong, and the hold a read-only user's
# form keeps so that the shared tables refuse writes while it is open. None of them reads a table.
ENGINE_EVERYWHERE = ("dbf/Types.h", "dbf/Errors.h", "dbf/ReadOnlyHold.h")

# Sites that existed before the shared words were the rule. Each line names one opener or
# reader (file, function) or one file that includes the engine. Still to fold: delete a line
# when its site goes; never add one.
ALLOWED_OPENERS = {
    # Stay: each does more than open (a filter, a table made first when it is missing, the
    # owner a form's read-only mode needs) and is shared by several callers of its folder.
    ("src/absences/NucleoFaltas.cpp", "AbreFaltasa"),  # owned by a form, read-only as asked
    ("src/absences/NucleoFaltas.h", "AbreFaltasa"),
    ("src/orgdoc/DocComun.cpp", "AbrirTitulares"),  # PROFESOR filtered on the titular teachers
    ("src/orgdoc/DocOrganos.h", "AbrirTitulares"),
    ("src/records/TablaActa.cpp", "CrearTablaActa"),  # makes the work table, then opens it
    ("src/records/TablaActa.h", "CrearTablaActa"),
    ("src/shell/CursosEscolares.cpp", "almacenExistente"),  # remakes an incomplete store first
    ("src/services/Transporte.cpp", "AlumnosDelViaje"),  # a trip's pupils, filtered
    ("src/services/ListadosLibros.cpp", "AlumnosDelCurso"),  # a course's pupils, filtered
    ("src/services/ListadosLibros.h", "AlumnosDelCurso"),
}

ALLOWED_READERS = {
    # Stay: not the text of a field as stored.
    ("src/listings/KitListados.cpp", "SiNo"),  # a logical field as "Sí"/"No"
    ("src/listings/KitListados.h", "SiNo"),
    ("src/orgdoc/Doc_est.cpp", "DescripcionNivel"),  # a lookup by a level's code, "?" if none
    ("src/services/TFamiliasInventarioForm.cpp", "SiguienteCodigo"),  # the next free code
    ("src/staff/EstadisticaProfesores.cpp", "ValorOXxx"),  # "xxx" for an empty field
    ("src/staff/EstadisticaProfesores.h", "ValorOXxx"),
}

# Files that include the engine's tables, cursors or index files outside the places above: still
# to move onto the dataset words, or to name here why they stay (a tuned hot path, a bulk writer
# that appends blank rows, the rebuilds of common/ and the shell's structure upgrades).
ALLOWED_ENGINE = {
    # absences
    "src/absences/Divisiones.cpp",
    "src/absences/PerdEval.cpp",
    "src/absences/RecuentoFaltas.cpp",
    "src/absences/TCartFaltDlg.cpp",
    "src/absences/TFaltasPorGrupoForm.cpp",
    "src/absences/TablasFaltas.cpp",
    # common
    "src/common/AnosEscolares.cpp",
    "src/common/ClaveCorreo.cpp",
    "src/common/ClavesAlumno.cpp",
    "src/common/Clipper.cpp",
    "src/common/Expedientes.cpp",
    "src/common/NumeroAlPostear.cpp",
    "src/common/Reconstruccion.cpp",
    "src/common/Reconstruccion.h",
    "src/common/RegeneraIndice.cpp",
    "src/common/TableSchema.cpp",
    # evaluation
    "src/evaluation/Actas.cpp",
    "src/evaluation/MediasCursoAnterior.cpp",
    "src/evaluation/RejillaNotas.cpp",
    # exchange
    "src/exchange/CopiaSeguridad.cpp",  # stays: the backup proves a copy by reading every record
    "src/exchange/LecturaIntercambio.cpp",  # stays: tables of outside tools, any structure
    "src/exchange/TablasIntercambio.cpp",  # stays: makes and fills the exchange tables
    # labels
    "src/labels/CursosFinalEso.cpp",
    # listings
    "src/listings/AlumnosConAsignaturas.cpp",
    "src/listings/KitListados.cpp",
    "src/listings/ListadosCondicion.cpp",
    "src/listings/ListadosSencillos.cpp",
    "src/listings/RecuentosNivel.cpp",
    "src/listings/TAbonanSeguroEscolarForm.cpp",
    "src/listings/TAlumnosPorActividadForm.cpp",
    "src/listings/TInfAlumAsigDivisionForm.cpp",
    "src/listings/TInfAlumConPtesForm.cpp",
    "src/listings/TInfAlumDiversificacionForm.cpp",
    "src/listings/TInfAlumNivelesForm.cpp",
    "src/listings/TInfAlumPorMateriasForm.cpp",
    "src/listings/TInfAlumPorPtesForm.cpp",
    "src/listings/TInfAlumRepetidoresForm.cpp",
    "src/listings/TInfAlumUsuariosForm.cpp",
    "src/listings/TInfAsigForm.cpp",
    "src/listings/TInfCursosForm.cpp",
    "src/listings/TInfGruposModalidadForm.cpp",
    "src/listings/TLibroExpedientesForm.cpp",
    "src/listings/TLibroMatriculaForm.cpp",
    "src/listings/TListadoConCodigosForm.cpp",
    "src/listings/TListadoGrupoForm.cpp",
    "src/listings/TRecuentoACNEEForm.cpp",
    "src/listings/TRecuentoANCEForm.cpp",
    "src/listings/TRecuentoDiversificacionForm.cpp",
    "src/listings/TRecuentoExtranjerosForm.cpp",
    "src/listings/TRecuentosForm.cpp",
    "src/listings/TRecuentosForm2.cpp",
    "src/listings/TRecuentosForm3.cpp",
    "src/listings/TRecuentosForm4.cpp",
    "src/listings/TRecuentosUsuariosServiciosForm.cpp",
    "src/listings/TSelFotosForm.cpp",
    # orgdoc
    "src/orgdoc/Doc_est.cpp",  # stays: appends work-table rows left blank on purpose
    # pupils
    "src/pupils/expediente/Certificados.cpp",
    "src/pupils/expediente/NotasAnoAlumno.cpp",
    "src/pupils/expediente/PaginaNotasAno.cpp",
    "src/pupils/expediente/TCertificadosForm.cpp",
    "src/pupils/ficha/AltaBajaAlumno.cpp",
    "src/pupils/ficha/FichaAlumno.cpp",
    "src/pupils/matricula/CambioExpediente.cpp",
    "src/pupils/matricula/CondicionesAlumnos.cpp",
    "src/pupils/matricula/Hermanos.cpp",
    "src/pupils/matricula/MatriculaAlumnos.cpp",
    "src/pupils/matricula/Preinscripcion.cpp",
    "src/pupils/matricula/RejillaCondiciones.cpp",
    "src/pupils/matricula/TBuscarHermanosForm.cpp",
    "src/pupils/matricula/TCambioDeGrupoForm.cpp",
    "src/pupils/matricula/TMatriculacionGrupalForm.cpp",
    "src/pupils/matricula/TTraspasoAlumnosForm.cpp",
    "src/pupils/oficina/Etiquetas.cpp",
    "src/pupils/oficina/Registro.cpp",
    "src/pupils/oficina/Solicitudes.cpp",
    # reader
    "src/reader/AjustesLumio.cpp",
    "src/reader/GrabacionFaltas.cpp",
    "src/reader/LecturaFotos.cpp",
    "src/reader/NotScan.cpp",
    # records
    "src/records/MarcoActa.cpp",
    "src/records/TActaLOE.cpp",
    # services: these stay
    # The billing listing and the receipts: one walk of every pupil and their payers on cursors,
    # the work tables filled row after row on an exclusive open.
    "src/services/InformeFacturacion.cpp",
    "src/services/Inventario.cpp",  # locks the stock rows a movement changes (RecordLocks)
    "src/services/Recibos.cpp",
    "src/services/Remesas.cpp",  # marks the billed lines under RecordLocks, writes with Batch
    "src/services/PlanRemesa.h",  # the same, for the remittance's plan carried out
    # setup
    "src/setup/TDatosCentro2Form.cpp",
    "src/setup/TNivelesEducativosForm.cpp",
    "src/setup/TValorNotasForm.cpp",
    # shell
    "src/shell/Clave.cpp",  # stays: the CLAVEHASH upgrade rebuilds the table from its fields
    "src/shell/CursosEscolares.cpp",
    "src/shell/Estructuras.cpp",
    "src/shell/Indices.cpp",
    "src/shell/TTablaExpedForm.cpp",
    # staff
    "src/staff/EstadisticaProfesores.cpp",
    "src/staff/HorarioProfesor.cpp",
    "src/staff/ImportacionHorario.cpp",
    "src/staff/LecturaHorvanta.cpp",
    "src/staff/ListadosProfesores.cpp",
    "src/staff/TDatosProfeForm.cpp",
    "src/staff/TDatosProfeFormFicha.cpp",
    "src/staff/TFaltasProfesEvolucionForm.cpp",
    "src/staff/TImportarProfBase.cpp",
    "src/staff/TInfAtencionPadresForm.cpp",
    "src/staff/TInfProfesoresTutoresForm.cpp",
    "src/staff/TInfReunionesDepartamentoForm.cpp",
    "src/staff/TInfprofesoresPorDptosForm.cpp",
    "src/staff/TParteMensualFaltasForm.cpp",
    "src/staff/TProfAsigForm.cpp",
    "src/staff/TProfesCategorDptosForm.cpp",
    "src/staff/TProfesCategoriasForm.cpp",
    "src/staff/TProfesNivelesForm.cpp",
    "src/staff/TRelacionClaustralesForm.cpp",
    "src/staff/TRelacionGeneralProfesoresForm.cpp",
    "src/staff/TablasHorario.cpp",
    "src/staff/TablasHorario.h",
    # statistics
    "src/statistics/EstadisticaEvaluacion.cpp",
    "src/statistics/ListaResultados.cpp",
    "src/statistics/ResultadosFinales.cpp",
    "src/statistics/TEstEva8Form.cpp",

}

OPENER = re.compile(
    r"std::unique_ptr<\s*(?:tav::)?(?:data::)?TableDataset\s*>\s+([A-Za-z_][\w:]*)\s*"
    r"\(\s*(?:\)|const\b|[\w:]+(?:<[^>()]*>)?\s*[&*]?\s*[A-Za-z_]\w*\s*[,)=])")
READER = re.compile(
    r"\bQString\s+([A-Za-z_][\w:]*)\s*\(\s*const\s+(?:tav::)?(?:data::)?TableDataset\s*&\s*\w*\s*,"
    r"\s*(?:const\s+char\s*\*|const\s+QString\s*&|QStringView|const\s+QLatin1String\s*&)\s*\w*\s*\)")
ENGINE = re.compile(r'^\s*#\s*include\s*"(dbf/[^"]+)"', re.M)
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def line_of(text, pos):
    return text.count("\n", 0, pos) + 1


def sites(top):
    """Every opener, reader and engine include of the program outside the platform:
    (kind, file, name, line) with name the function's or the included file's."""
    found = []
    for root_name in ("src", "apps"):
        for folder, _, files in os.walk(os.path.join(top, root_name)):
            for f in sorted(files):
                if not f.endswith(SOURCE_SUFFIXES):
                    continue
                rel = os.path.relpath(os.path.join(folder, f), top).replace(os.sep, "/")
                if rel.startswith("src/platform/"):
                    continue
                with open(os.path.join(folder, f), encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                for m in OPENER.finditer(text):
                    found.append(("opener", rel, m.group(1).split("::")[-1], line_of(text, m.start())))
                for m in READER.finditer(text):
                    found.append(("reader", rel, m.group(1).split("::")[-1], line_of(text, m.start())))
                if not rel.startswith(ENGINE_ALLOWED):
                    for m in ENGINE.finditer(text):
                        if m.group(1) in ENGINE_EVERYWHERE:
                            continue
                        found.append(("engine", rel, m.group(1), line_of(text, m.start())))
    return found


def check(top, openers=None, readers=None, engine=None):
    openers = ALLOWED_OPENERS if openers is None else openers
    readers = ALLOWED_READERS if readers is None else readers
    engine = ALLOWED_ENGINE if engine is None else engine
    problems = []
    seen = {"opener": set(), "reader": set(), "engine": set()}
    for kind, rel, name, line in sites(top):
        if kind == "engine":
            seen[kind].add(rel)
            if rel not in engine:
                problems.append(f"{rel}:{line}: #include \"{name}\": the engine outside the places "
                                "allowed to use it; read through data/Rows.h")
            continue
        seen[kind].add((rel, name))
        if kind == "opener" and (rel, name) not in openers:
            problems.append(f"{rel}:{line}: {name}: a private table opener; use data::openTable "
                            "(or TableDataset::openOn for a form's own datasets)")
        if kind == "reader" and (rel, name) not in readers:
            problems.append(f"{rel}:{line}: {name}: a private field reader; use data::text")
    # A folded site leaves its line behind: the list must shrink with it.
    for rel, name in sorted(openers - seen["opener"]):
        problems.append(f"{rel}: {name}: listed as an opener still to fold but gone; delete its line")
    for rel, name in sorted(readers - seen["reader"]):
        problems.append(f"{rel}: {name}: listed as a reader still to fold but gone; delete its line")
    for rel in sorted(engine - seen["engine"]):
        problems.append(f"{rel}: listed as including the engine but no longer does; delete its line")
    return problems


def main():
    top = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    top = os.path.abspath(top)
    if len(sys.argv) > 2 and sys.argv[2] == "--list":
        for s in sites(top):
            print(*s)
        return 0
    problems = check(top)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} place(s) reading tables a way of their own")
        return 1
    print("tables are read through the shared words")
    return 0

if __name__ == "__main__":
    sys.exit(main())
