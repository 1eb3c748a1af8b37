<?xml version="1.0" encoding="UTF-8"?>
<!-- Cash-desk payment notices of a month: one per payer who does not pay by bank, with the
     pending items of the month (TmpReme3) and the heading of all of them (TmpReme4). A notice
     and its receipt share the page, to be cut along the dashed line. -->
<report name="Inf_Avis.TLA" source="Recibos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Cabecera" database="C:\TAV32P" table="TmpReme4"/>
  <dataset name="Recibos" database="C:\TAV32P" table="TmpReme3" tag="TNCGAAN"/>
  <band kind="detail" height="136">
    <field x="0" y="0" width="120" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="120" y="0" width="60" height="6" align="right" size="11" bold="true" text="'AVISO DE PAGO - ' + UPPER(TRIM(Cabecera.MESFACTURADO))"/>
    <expression x="0" y="7" width="180" height="5" text="'Alumno/a: ' + TRIM(ALUMNO) + '   (' + TRIM(NIVEL) + ' ' + TRIM(CURSO) + ' ' + TRIM(GRUPO) + ')   Exp.: ' + TRIM(EXPED)"/>
    <expression x="0" y="12" width="120" height="5" text="'Pagador: ' + TRIM(NOMBRE)"/>
    <expression x="120" y="12" width="60" height="5" align="right" text="IIF(TRIM(PERIODO) = '', '', 'Periodicidad: ' + TRIM(PERIODO))"/>
    <expression x="0" y="17" width="180" height="5" text="TRIM(DIRECCION) + '  ' + TRIM(CP) + ' ' + TRIM(LOCALIDAD)"/>
    <line x="0" y="23" width="180" height="0" penWidth="0.3"/>
    <label x="10" y="24" width="130" height="5" text="Concepto" bold="true"/>
    <expression x="140" y="24" width="35" height="5" align="right" bold="true" text="'Importe (' + TRIM(Cabecera.MONEDA) + ')'"/>
    <field x="10" y="30.0" width="130" height="4.5" text="CONCEPTO_01" clip="true"/>
    <expression x="140" y="30.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_01) = '' OR SUBSTR(CONCEPTO_01, 1, 3) = '...', '', IMPORTE_01)" format="#,##0.00"/>
    <field x="10" y="35.0" width="130" height="4.5" text="CONCEPTO_02" clip="true"/>
    <expression x="140" y="35.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_02) = '' OR SUBSTR(CONCEPTO_02, 1, 3) = '...', '', IMPORTE_02)" format="#,##0.00"/>
    <field x="10" y="40.0" width="130" height="4.5" text="CONCEPTO_03" clip="true"/>
    <expression x="140" y="40.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_03) = '' OR SUBSTR(CONCEPTO_03, 1, 3) = '...', '', IMPORTE_03)" format="#,##0.00"/>
    <field x="10" y="45.0" width="130" height="4.5" text="CONCEPTO_04" clip="true"/>
    <expression x="140" y="45.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_04) = '' OR SUBSTR(CONCEPTO_04, 1, 3) = '...', '', IMPORTE_04)" format="#,##0.00"/>
    <field x="10" y="50.0" width="130" height="4.5" text="CONCEPTO_05" clip="true"/>
    <expression x="140" y="50.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_05) = '' OR SUBSTR(CONCEPTO_05, 1, 3) = '...', '', IMPORTE_05)" format="#,##0.00"/>
    <field x="10" y="55.0" width="130" height="4.5" text="CONCEPTO_06" clip="true"/>
    <expression x="140" y="55.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_06) = '' OR SUBSTR(CONCEPTO_06, 1, 3) = '...', '', IMPORTE_06)" format="#,##0.00"/>
    <field x="10" y="60.0" width="130" height="4.5" text="CONCEPTO_07" clip="true"/>
    <expression x="140" y="60.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_07) = '' OR SUBSTR(CONCEPTO_07, 1, 3) = '...', '', IMPORTE_07)" format="#,##0.00"/>
    <field x="10" y="65.0" width="130" height="4.5" text="CONCEPTO_08" clip="true"/>
    <expression x="140" y="65.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_08) = '' OR SUBSTR(CONCEPTO_08, 1, 3) = '...', '', IMPORTE_08)" format="#,##0.00"/>
    <field x="10" y="70.0" width="130" height="4.5" text="CONCEPTO_09" clip="true"/>
    <expression x="140" y="70.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_09) = '' OR SUBSTR(CONCEPTO_09, 1, 3) = '...', '', IMPORTE_09)" format="#,##0.00"/>
    <field x="10" y="75.0" width="130" height="4.5" text="CONCEPTO_10" clip="true"/>
    <expression x="140" y="75.0" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_10) = '' OR SUBSTR(CONCEPTO_10, 1, 3) = '...', '', IMPORTE_10)" format="#,##0.00"/>
    <line x="120" y="81" width="60" height="0" penWidth="0.3"/>
    <label x="100" y="82" width="40" height="5" text="TOTAL" bold="true" align="right"/>
    <field x="140" y="82" width="35" height="5" text="IMPORTE_T" bold="true" align="right" format="#,##0.00"/>
    <memo x="0" y="89" width="180" height="12" text="Cabecera.OBSERVACIO" size="8"/>
    <expression x="0" y="102" width="90" height="5" text="'Fecha: ' + DTOC(Cabecera.FECHA)"/>
    <line x="0" y="109" width="180" height="0" penWidth="0.2"/>
    <label x="0" y="112" width="180" height="5" text="RECIBÍ" bold="true" size="11"/>
    <expression x="0" y="118" width="180" height="5" text="'Recibido de ' + TRIM(NOMBRE) + ' el total de este aviso por los conceptos de ' + TRIM(Cabecera.MESFACTURADO) + ' del alumno/a ' + TRIM(ALUMNO) + '.'" wordWrap="true"/>
    <label x="110" y="127" width="70" height="5" text="Firma y sello" align="center"/>
  </band>
</report>
