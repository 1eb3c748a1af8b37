<?xml version="1.0" encoding="UTF-8"?>
<!-- Receipts of one pupil for one month, one per payer (TmpFact3): the pupil's items of the
     month that the payer pays, and their total. -->
<report name="Inf_Fact.TLA" source="Recibos" printIfEmpty="false">
  <page paper="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
  <font family="Arial" size="9"/>
  <dataset name="Centro" database="TAVAliasDB" table="CENTRO"/>
  <dataset name="Recibos" database="C:\TAV32P" table="TmpFact3" tag="TNCGAAN"/>
  <band kind="detail" height="135">
    <field x="0" y="0" width="120" height="6" text="Centro.NOMBRE" size="12" bold="true"/>
    <expression x="120" y="0" width="60" height="6" align="right" size="11" bold="true" text="'RECIBO - ' + TRIM(MES)"/>
    <expression x="0" y="8" width="180" height="5" text="'Alumno/a: ' + TRIM(ALUMNO) + '   (' + TRIM(NIVEL) + ' ' + TRIM(CURSO) + ' ' + TRIM(GRUPO) + ')   Exp.: ' + TRIM(EXPED)"/>
    <expression x="0" y="13" width="120" height="5" text="'Pagador: ' + TRIM(NOMBRE)"/>
    <expression x="120" y="13" width="60" height="5" align="right" text="IIF(TRIM(PERIODO) = '', '', 'Periodicidad: ' + TRIM(PERIODO))"/>
    <expression x="0" y="18" width="180" height="5" text="TRIM(DIRECCION) + '  ' + TRIM(CP) + ' ' + TRIM(LOCALIDAD)"/>
    <line x="0" y="25" width="180" height="0" penWidth="0.3"/>
    <label x="10" y="27" width="130" height="5" text="Concepto" bold="true"/>
    <label x="140" y="27" width="35" height="5" text="Importe (Euros)" bold="true" align="right"/>
    <field x="10" y="34" width="130" height="4.5" text="CONCEPTO_01" clip="true"/>
    <expression x="140" y="34" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_01) = '', '', IMPORTE_01)" format="#,##0.00"/>
    <field x="10" y="39" width="130" height="4.5" text="CONCEPTO_02" clip="true"/>
    <expression x="140" y="39" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_02) = '', '', IMPORTE_02)" format="#,##0.00"/>
    <field x="10" y="44" width="130" height="4.5" text="CONCEPTO_03" clip="true"/>
    <expression x="140" y="44" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_03) = '', '', IMPORTE_03)" format="#,##0.00"/>
    <field x="10" y="49" width="130" height="4.5" text="CONCEPTO_04" clip="true"/>
    <expression x="140" y="49" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_04) = '', '', IMPORTE_04)" format="#,##0.00"/>
    <field x="10" y="54" width="130" height="4.5" text="CONCEPTO_05" clip="true"/>
    <expression x="140" y="54" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_05) = '', '', IMPORTE_05)" format="#,##0.00"/>
    <field x="10" y="59" width="130" height="4.5" text="CONCEPTO_06" clip="true"/>
    <expression x="140" y="59" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_06) = '', '', IMPORTE_06)" format="#,##0.00"/>
    <field x="10" y="64" width="130" height="4.5" text="CONCEPTO_07" clip="true"/>
    <expression x="140" y="64" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_07) = '', '', IMPORTE_07)" format="#,##0.00"/>
    <field x="10" y="69" width="130" height="4.5" text="CONCEPTO_08" clip="true"/>
    <expression x="140" y="69" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_08) = '', '', IMPORTE_08)" format="#,##0.00"/>
    <field x="10" y="74" width="130" height="4.5" text="CONCEPTO_09" clip="true"/>
    <expression x="140" y="74" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_09) = '', '', IMPORTE_09)" format="#,##0.00"/>
    <field x="10" y="79" width="130" height="4.5" text="CONCEPTO_10" clip="true"/>
    <expression x="140" y="79" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_10) = '', '', IMPORTE_10)" format="#,##0.00"/>
    <field x="10" y="84" width="130" height="4.5" text="CONCEPTO_11" clip="true"/>
    <expression x="140" y="84" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_11) = '', '', IMPORTE_11)" format="#,##0.00"/>
    <field x="10" y="89" width="130" height="4.5" text="CONCEPTO_12" clip="true"/>
    <expression x="140" y="89" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_12) = '', '', IMPORTE_12)" format="#,##0.00"/>
    <field x="10" y="94" width="130" height="4.5" text="CONCEPTO_13" clip="true"/>
    <expression x="140" y="94" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_13) = '', '', IMPORTE_13)" format="#,##0.00"/>
    <field x="10" y="99" width="130" height="4.5" text="CONCEPTO_14" clip="true"/>
    <expression x="140" y="99" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_14) = '', '', IMPORTE_14)" format="#,##0.00"/>
    <field x="10" y="104" width="130" height="4.5" text="CONCEPTO_15" clip="true"/>
    <expression x="140" y="104" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_15) = '', '', IMPORTE_15)" format="#,##0.00"/>
    <field x="10" y="109" width="130" height="4.5" text="CONCEPTO_16" clip="true"/>
    <expression x="140" y="109" width="35" height="4.5" align="right" text="IIF(TRIM(CONCEPTO_16) = '', '', IMPORTE_16)" format="#,##0.00"/>
    <line x="120" y="115" width="60" height="0" penWidth="0.3"/>
    <label x="100" y="116" width="40" height="5" text="TOTAL" bold="true" align="right"/>
    <field x="140" y="116" width="35" height="5" text="IMPORTE_T" bold="true" align="right" format="#,##0.00"/>
    <line x="0" y="130" width="180" height="0" penWidth="0.2"/>
  </band>
</report>
