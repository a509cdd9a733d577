/*
 * Compares the names held by the type registry with the lists a test expects. The lookup records a
 * failure and gives null for an unknown type, and both name functions then return an empty list.
 */
#include "support/SchemaNames.h"

#include <gtest/gtest.h>

#include "engine/data/Registry.h"

namespace testing_support {

namespace {

const engine::TypeInfo* Registered(const std::string& type) {
    const engine::TypeInfo* info = engine::Registry::Get().Find(type);
    EXPECT_NE(info, nullptr) << type << " is not registered";
    return info;
}

}  // namespace

std::vector<std::string> FieldNames(const std::string& type) {
    std::vector<std::string> names;
    if (const engine::TypeInfo* info = Registered(type)) {
        for (const auto& f : info->fields) {
            names.push_back(f.name);
        }
    }
    return names;
}

std::vector<std::string> OperationNames(const std::string& type) {
    std::vector<std::string> names;
    if (const engine::TypeInfo* info = Registered(type)) {
        for (const auto& op : info->operations) {
            names.push_back(op.name);
        }
    }
    return names;
}

void ExpectSchemas(const std::vector<SchemaNames>& types) {
    for (const SchemaNames& t : types) {
        // Vector equality covers length and order, so a swapped pair fails as much as a missing
        // name; the type is printed to tell entries apart.
        EXPECT_EQ(FieldNames(t.type), t.fields) << t.type;
        EXPECT_EQ(OperationNames(t.type), t.operations) << t.type;
    }
}

}  // namespace testing_support
