#pragma once

#include <initializer_list>

// Filters on a few invoice heads, and the IDs of the rows each lets through: the same whichever
// store runs them. The rows go into a table IHEAD (ID, Customer, "Invoice no", Archived, Printed,
// Total, Contact) that each store creates with its own types.
inline const char *const filterRows = R"(INSERT INTO IHEAD VALUES
  (1, 'Standard invoice', 'A1', NULL, 1, 100, 'standard invoice'),
  (2, 'STANDARDX', 'A2', NULL, 1, 50, NULL),
  (3, 'Acme', 'A3', NULL, 1, 200, 'ACME'),
  (4, NULL, 'A4', NULL, 0, 10, NULL),
  (5, 'ACME', NULL, NULL, 0, 0, 'Bob'),
  (6, 'Beta', 'A6', '2024-03-01', 1, 75, NULL),
  (7, 'standard', 'A7', NULL, 1, 20, NULL),
  (8, 'Stan', 'A8', NULL, 1, 30, NULL),
  (9, 'Gamma', '', NULL, 1, 40, NULL);)";

struct FilterCase
{
    const char *filter;
    bool caseInsensitive;
    std::initializer_list<const char *> ids;
};

inline const char *const filterPayments
    = "Archived = NULL AND Customer <> 'standard*' AND \"Invoice no\" <> ''";
inline const FilterCase filterCases[] = {
    // Not archived, numbered, and not a standard invoice in any letter case; a row without
    // a customer is not a standard invoice.
    { filterPayments, true, { "3", "4", "8" } },
    { filterPayments, false, { "1", "2", "3", "4", "8" } },
    { "Archived = NULL", false, { "1", "2", "3", "4", "5", "7", "8", "9" } },
    { "Archived <> NULL", false, { "6" } },
    { "Printed = False", false, { "4", "5" } },
    { "Printed = True", false, { "1", "2", "3", "6", "7", "8", "9" } },
    { "ID = 3", false, { "3" } },
    { "ID = '3'", false, { "3" } }, // a number field still compares with a text constant
    { "Customer = 'acme'", true, { "3", "5" } },
    { "Customer = 'Acme'", false, { "3" } },
    { "Customer = 'st*'", true, { "1", "2", "7", "8" } },
    { "Customer = 'Stan*'", false, { "1", "8" } },
    { "Customer = ''", false, { "4" } },
    { "Customer <> ''", false, { "1", "2", "3", "5", "6", "7", "8", "9" } },
    { "Customer = '*'", false, { "1", "2", "3", "4", "5", "6", "7", "8", "9" } },
    { "Customer < 'b'", true, { "3", "4", "5" } },
    { "'acme' = Customer", true, { "3", "5" } },
    { "5 < ID", false, { "6", "7", "8", "9" } },
    { "- -ID = 3", false, { "3" } }, // no comment begins between the two minus signs
    { "Total > 60.5", false, { "1", "3", "6" } },
    { "Total * 2 >= 100", false, { "1", "2", "3", "6" } },
    { "NOT (Printed = True) OR ID = 1", false, { "1", "4", "5" } },
    { "Customer LIKE 'ac%'", true, { "3", "5" } },
    { "Customer LIKE 'Ac%'", false, { "3" } },
    { "Customer LIKE 'St_n%'", false, { "1", "8" } },
    { "Customer NOT LIKE 'st%'", true, { "3", "4", "5", "6", "9" } },
    { "Customer IN ('acme', 'beta')", true, { "3", "5", "6" } },
    { "ID BETWEEN 2 AND 4", false, { "2", "3", "4" } },
    { "UPPER(Customer) = 'ACME'", false, { "3", "5" } },
    { "Customer = Contact", true, { "1", "3" } },
    { "Customer = Contact", false, {} },
    { "LOWER(Customer) = 'standard' OR \"Invoice no\" = ''", false, { "5", "7", "9" } },
    { "Customer || '!' = 'Acme!'", false, { "3" } },
};
