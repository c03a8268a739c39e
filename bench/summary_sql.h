#pragma once

// The invoice summary rebuilt by SQL alone, the work SQLite itself does for the rebuild.

namespace belgeon::bench {

// The same rebuild in two statements, with the same writes: the summary
// emptied, then one row per series and number inserted with the invoice's
// totals from its lines (amounts read with a decimal comma, summed as doubles,
// written with two decimals: the subtotal net of the discount, the VAT on the
// net amounts, half the VAT withheld), in one transaction.
inline const char* const kSummaryInsertSelect =
    "INSERT INTO FATURA_OZET (serino, faturano, fatura_tarihi, fatura_tarihi2, musteri_kodu, musteri_adi, "
    "aratoplam, iskonto, kdv, geneltoplam, alis_satis) "
    "SELECT serino, faturano, fatura_tarihi, "
    "  substr(fatura_tarihi, 7, 4) || '-' || substr(fatura_tarihi, 4, 2) || '-' || substr(fatura_tarihi, 1, 2), "
    "  trim(substr(musterikodu, 1, 50)), adi_soyadi, "
    "  replace(printf('%.2f', sum(t) - sum(t * i / 100)), '.', ','), replace(printf('%.2f', sum(t * i / 100)), '.', ','), "
    "  replace(printf('%.2f', sum((t - t * i / 100) * v / 100)), '.', ','), "
    "  replace(printf('%.2f', round(sum(t) - sum(t * i / 100), 2) + round(sum((t - t * i / 100) * v / 100), 2) "
    "    - max(tevkifatli) * round(sum((t - t * i / 100) * v / 100), 2) / 2), '.', ','), alis_satis "
    "FROM (SELECT serino, faturano, fatura_tarihi, musterikodu, adi_soyadi, alis_satis, tevkifatli, "
    "        CAST(replace(replace(tutar,'.',''),',','.') AS REAL) AS t, "
    "        CAST(replace(replace(vergi_orani,'.',''),',','.') AS REAL) AS v, "
    "        CAST(replace(replace(iskonto,'.',''),',','.') AS REAL) AS i "
    "      FROM faturalar WHERE tutar IS NOT NULL AND tutar<>'') "
    "GROUP BY serino, faturano ORDER BY serino, faturano";

}  // namespace belgeon::bench
