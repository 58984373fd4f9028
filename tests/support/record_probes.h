// Compile-time probes of a search-context record's privacy. A probe that a
// field cannot be written from outside ("requires(T& t) { t.m_nField = 1; }"
// is false) holds just as well when the field is renamed or gone, so each such
// probe is paired with TQ_RECORD_HAS_FIELD, which names the field: an explicit
// instantiation is exempt from access checks, so it compiles while the record
// has a member of that name and fails once the name is gone. A probe through
// a read ("t.Read() = 1") is paired the same way with a positive probe that
// the read itself compiles.
#pragma once

namespace recordprobes {

template <auto Member>
struct TNamedField {};

} // namespace recordprobes

// At file scope, once per field: Record has a data member `field`, of any access.
#define TQ_RECORD_HAS_FIELD(Record, field) template struct recordprobes::TNamedField<&Record::field>
