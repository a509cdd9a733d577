#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A registered type's field and operation names, in registration order.
struct SchemaNames {
    const char* type;
    std::vector<std::string> fields;
    std::vector<std::string> operations;
};

// Empty, and a test failure, when the type is not in engine::Registry::Get().
std::vector<std::string> FieldNames(const std::string& type);
std::vector<std::string> OperationNames(const std::string& type);

// Every type registered with exactly these names, in this order.
void ExpectSchemas(const std::vector<SchemaNames>& types);

}  // namespace testing_support
