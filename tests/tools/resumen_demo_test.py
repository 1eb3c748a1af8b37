#!/usr/bin/env python3
"""tav32-resumen on a demonstration installation, twice: the two summaries are equal, they say
something (the year's tables counted, listings laid out with pages), nothing of today's date or of
the folders' names is left in them, and the installation summarised is left as it was.

    resumen_demo_test.py <tav32-demo> <tav32-resumen>
"""
import datetime
import difflib
import hashlib
import os
import re
import subprocess
import sys
import tempfile

MIN_TABLAS_CON_FILAS = 40   # of the year's data folder
MIN_LISTADOS_CON_PAGINAS = 25


def huella(raiz):
    """Every file below the root with its bytes' hash."""
    r = {}
    for carpeta, _, ficheros in os.walk(raiz):
        for f in ficheros:
            ruta = os.path.join(carpeta, f)
            with open(ruta, "rb") as fh:
                r[os.path.relpath(ruta, raiz)] = hashlib.sha256(fh.read()).hexdigest()
    return r


def resume(programa, raiz):
    p = subprocess.run([programa, "--root", raiz], capture_output=True, text=True, timeout=300)
    if p.returncode != 0:
        raise SystemExit(f"tav32-resumen salió con {p.returncode}:\n{p.stderr}")
    return p.stdout


def main():
    demo, resumen = sys.argv[1], sys.argv[2]
    fallos = []
    with tempfile.TemporaryDirectory() as tmp:
        raiz = os.path.join(tmp, "raiz")
        subprocess.run([demo, "--root", raiz], check=True, stdout=subprocess.DEVNULL, timeout=300)
        antes = huella(raiz)
        primero = resume(resumen, raiz)
        segundo = resume(resumen, raiz)
        if huella(raiz) != antes:
            fallos.append("la instalación resumida ha cambiado")

    if primero != segundo:
        diff = difflib.unified_diff(primero.splitlines(), segundo.splitlines(), "primero",
                                    "segundo", lineterm="", n=1)
        fallos.append("los dos resúmenes difieren:\n" + "\n".join(list(diff)[:40]))

    tablas = re.findall(r"^c/TAV/C2026/(\w+)\.DBF registros=(\d+) borrados=\d+ ", primero, re.M)
    con_filas = [t for t, n in tablas if int(n) > 0]
    if len(con_filas) < MIN_TABLAS_CON_FILAS:
        fallos.append(f"solo {len(con_filas)} tablas del curso con registros")
    alumnos = dict(tablas).get("ALUMNOS", "0")
    if int(alumnos) < 400:
        fallos.append(f"ALUMNOS del curso con {alumnos} registros")

    # A listing is a "### name" section; it counts when one of its templates laid out pages.
    secciones = re.split(r"^### ", primero, flags=re.M)[1:]
    con_paginas = [s.splitlines()[0] for s in secciones
                   if re.search(r"^páginas: [1-9]", s, re.M) and re.search(r"^\[", s, re.M)]
    if len(con_paginas) < MIN_LISTADOS_CON_PAGINAS:
        fallos.append(f"solo {len(con_paginas)} de {len(secciones)} listados con páginas")

    hoy = datetime.date.today().strftime("%d/%m/%Y")
    if hoy in primero:
        fallos.append(f"la fecha de hoy ({hoy}) queda en el resumen")
    if "«HOY»" not in primero:
        fallos.append("ningún listado pone la fecha de hoy: no se ve la normalización")
    if tmp in primero or tempfile.gettempdir() + "/" in primero:
        fallos.append("una carpeta temporal queda en el resumen")

    for f in fallos:
        print(f)
    print(f"{len(primero.splitlines())} líneas, {len(con_filas)} tablas con registros, "
          f"{len(con_paginas)} listados con páginas")
    return 1 if fallos else 0


if __name__ == "__main__":
    sys.exit(main())
