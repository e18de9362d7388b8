#pragma once
namespace store {}
